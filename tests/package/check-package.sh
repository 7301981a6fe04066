#!/usr/bin/env bash
# Installs the build tree into a scratch prefix, then builds a small product against it twice:
# through the CMake package and through pkg-config. Arguments: BUILD_DIR SOURCE_DIR.
set -euo pipefail
build="$1"
source="$2"
scratch="$(mktemp -d /tmp/corvella-package-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
libdir="$(ls -d "$scratch"/prefix/lib*/ | head -n 1)"

cmake -S "$source/consumer" -B "$scratch/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/cmake" >/dev/null
LD_LIBRARY_PATH="$libdir" "$scratch/cmake/consumer" >"$scratch/cmake.out"
grep -q '^DE 42 Bit$' "$scratch/cmake.out"
grep -q '^Corvella Bastion Sicherheits-Suite 6$' "$scratch/cmake.out"

export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046
c++ -o "$scratch/pc-consumer" "$source/consumer/main.cpp" $(pkg-config --cflags --libs corvella)
LD_LIBRARY_PATH="$libdir" "$scratch/pc-consumer" >"$scratch/pc.out"
grep -q '^DE 42 Bit$' "$scratch/pc.out"
grep -q '^Corvella Bastion Sicherheits-Suite 6$' "$scratch/pc.out"
echo "package ok"
