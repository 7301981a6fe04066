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
LD_LIBRARY_PATH="$libdir" "$scratch/cmake/consumer" | grep -q '^DE 42 Bit$'

export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046
c++ -o "$scratch/pc-consumer" "$source/consumer/main.cpp" $(pkg-config --cflags --libs corvella)
LD_LIBRARY_PATH="$libdir" "$scratch/pc-consumer" | grep -q '^DE 42 Bit$'
echo "package ok"
