#!/usr/bin/env bash
# Generates the UTF-8 locales of the library's six languages (and British English) that the
# system lacks, so that the tests switch the C runtime's locale for real. Debian builds the
# locales listed in /etc/locale.gen (package "locales") with locale-gen.
set -euo pipefail
wanted=(en_US en_GB de_DE fr_FR es_ES it_IT nl_NL)

# "locale -a" spells them "de_DE.utf8".
have="$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]')"
missing=()
for name in "${wanted[@]}"; do
  if ! grep -qx "$(tr '[:upper:]' '[:lower:]' <<<"$name").utf8" <<<"$have"; then
    missing+=("$name")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Generating locales: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
for name in "${missing[@]}"; do
  entry="$name.UTF-8 UTF-8"
  if grep -qE "^#[[:space:]]*${name}\.UTF-8 UTF-8\$" /etc/locale.gen; then
    "${sudo_cmd[@]}" sed -i -E "s/^#[[:space:]]*(${name}\.UTF-8 UTF-8)\$/\1/" /etc/locale.gen
  elif ! grep -qxF "$entry" /etc/locale.gen; then
    echo "$entry" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
done
"${sudo_cmd[@]}" locale-gen
