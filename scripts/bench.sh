#!/usr/bin/env bash
# Builds the release configuration and runs every benchmark program under bench/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVELLA_BUILD_TOOLS=ON
cmake --build "$root/build/release"
for program in "$root"/build/release/bench/*Bench; do
  # Repetitions of the measured code and its baseline are interleaved, so that a noisy moment
  # of the machine hits both sides alike; compare the medians.
  "$program" --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true
done
