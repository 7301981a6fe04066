#!/usr/bin/env bash
# Installs what is missing (packages, and the languages' locales), builds the release and the sanitizer (ASan + UBSan) configurations
# and runs every test of both headless, in a private HOME and settings folder. The last line
# is the test runner's summary over both configurations.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/install-locales.sh"

cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCORVELLA_SANITIZE=OFF -DCORVELLA_BUILD_TESTS=ON -DCORVELLA_BUILD_BENCH=ON -DCORVELLA_BUILD_TOOLS=ON
cmake --build "$root/build/release"
cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVELLA_SANITIZE=ON -DCORVELLA_BUILD_BENCH=OFF -DCORVELLA_BUILD_TOOLS=OFF
cmake --build "$root/build/asan"

# One test tree over both configurations, so that one summary line covers them.
cat > "$root/build/CTestTestfile.cmake" <<'CTEST'
subdirs("release" "asan")
CTEST

private="$(mktemp -d /tmp/corvella-tests-XXXXXX)"
trap 'rm -rf "$private"' EXIT
mkdir -p "$private/home/.config" "$private/runtime" "$private/registry"
chmod 700 "$private/runtime"
export HOME="$private/home"
export XDG_CONFIG_HOME="$private/home/.config"
export XDG_RUNTIME_DIR="$private/runtime"
export CORVELLA_REGISTRY_DIR="$private/registry"
export QT_QPA_PLATFORM=offscreen
# The languages' locales are in place: the tests that switch to them must find them.
export CORVELLA_TEST_LOCALES=1
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cd "$root/build"
ctest --output-on-failure -j "$(nproc)"
