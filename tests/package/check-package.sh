#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and checks the installed tree. Arguments:
# BUILD_DIR SOURCE_DIR [CHECK], SOURCE_DIR being this folder; CHECK is
#   product   (the default) a small product builds against the installed tree twice: through
#             the CMake package and through pkg-config;
#   programs  nothing installed names the build or the source tree, and the installed demo,
#             moved away from where it was installed, hands its help to the installed viewer
#             with the installed help file.
set -euo pipefail
build="$(cd "$1" && pwd -P)"
source="$(cd "$2" && pwd -P)"
check="${3:-product}"
scratch="$(mktemp -d /tmp/corvella-package-XXXXXX)"
viewer_pid=""
cleanup() {
  if [ -n "$viewer_pid" ]; then kill "$viewer_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null

check_product() {
  local libdir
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
}

# The processes (other than the demo itself) whose environment holds the word.
tagged_processes() {
  local word="$1" demo="$2" entry pid
  for entry in /proc/[0-9]*; do
    pid="${entry#/proc/}"
    [ "$(readlink "$entry/exe" 2>/dev/null)" = "$demo" ] && continue
    if { tr '\0' '\n' <"$entry/environ"; } 2>/dev/null | grep -qxF "$word"; then echo "$pid"; fi
  done
}

check_programs() {
  local project found path moved demo viewer tag pid argument
  project="$(cd "$source/../.." && pwd -P)"
  for path in "$build" "$project"; do
    found="$(grep -rlF -- "$path" "$scratch/prefix" || true)"
    if [ -n "$found" ]; then
      echo "installed files name $path:" >&2
      echo "$found" >&2
      exit 1
    fi
  done

  # Moved, the tree is neither where the build installs it nor where it was installed: only
  # paths relative to the installed programs still lead to their helpers.
  moved="$scratch/moved"
  mv "$scratch/prefix" "$moved"
  demo="$moved/bin/corvella-demo"
  viewer="$(find "$moved" -name corvella-help -type f | head -n 1)"
  [ -x "$demo" ] || { echo "no installed demo" >&2; exit 1; }
  [ -x "$viewer" ] || { echo "no installed help viewer" >&2; exit 1; }
  [ -z "$(find "$moved/bin" -name '*.chm')" ] || { echo "help files installed among the programs" >&2; exit 1; }

  # The viewer the demo starts inherits the demo's environment; a word of this run finds it.
  tag="CORVELLA_PACKAGE_CHECK=$$-$RANDOM"
  env -u CORVELLA_HELP_VIEWER "$tag" QT_QPA_PLATFORM=offscreen timeout 60 "$demo" --open-help
  for _ in $(seq 300); do
    pid="$(tagged_processes "$tag" "$demo" | head -n 1)"
    # Just after the hand-off the started process may still be the demo's copy before it runs
    # the viewer.
    if [ -n "$pid" ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" != "$demo" ]; then break; fi
    pid=""
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "the demo started no help viewer" >&2; exit 1; }
  viewer_pid="$pid"
  path="$(readlink "/proc/$pid/exe")"
  argument="$(tr '\0' '\n' <"/proc/$pid/cmdline" | sed -n 2p)"
  echo "started: $path $argument"
  [ "$path" = "$(readlink -f "$viewer")" ] || { echo "not the installed viewer: $path" >&2; exit 1; }
  case "$argument" in
    "$moved"/share/corvella-demo/help/TESTen.chm::/IDH_INDEX.htm | \
      "$moved"/share/corvella-demo/help/TESTde.chm::/IDH_INDEX.htm) ;;
    *) echo "not the installed help file: $argument" >&2; exit 1 ;;
  esac
}

case "$check" in
  product) check_product ;;
  programs) check_programs ;;
  *) echo "unknown check: $check" >&2; exit 2 ;;
esac
echo "package ok"
