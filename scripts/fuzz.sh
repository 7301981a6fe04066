#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them.
#   scripts/fuzz.sh NAME [SECONDS]     e.g. scripts/fuzz.sh VariantStreamFuzzer 600
# The corpus lives in fuzz/corpus/NAME (seed inputs are committed there); findings are
# written to build/fuzz/findings/NAME.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
name="${1:?usage: scripts/fuzz.sh NAME [SECONDS]}"
seconds="${2:-60}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVELLA_BUILD_FUZZERS=ON -DCORVELLA_BUILD_TESTS=OFF -DCORVELLA_BUILD_BENCH=OFF -DCORVELLA_BUILD_TOOLS=OFF
cmake --build "$root/build/fuzz" --target "$name"
corpus="$root/build/fuzz/corpus/$name"
findings="$root/build/fuzz/findings/$name"
mkdir -p "$corpus" "$findings"
seeds=()
[ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
export QT_QPA_PLATFORM=offscreen
"$root/build/fuzz/fuzz/$name" -max_total_time="$seconds" -artifact_prefix="$findings/" "$corpus" "${seeds[@]}"
