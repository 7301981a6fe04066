#!/usr/bin/env bash
# Installs what is missing, builds the library in release and starts corvella-demo, the demo
# product. Without a display it renders its windows to PNG files and prints their paths.
# Arguments are passed on to the demo (for example --out DIR or --no-window).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVELLA_BUILD_TOOLS=ON
cmake --build "$root/build/release" --target corvella-demo
exec "$root/build/release/tools/corvella-demo/corvella-demo" "$@"
