#!/usr/bin/env bash
# Installs what the browser build and its test need on top of tools/setup.sh, only what is missing:
# emscripten, Node.js (emscripten's tools and the test), Chromium for the headless test, dpkg-dev (it
# unpacks the library sources) and tcl (it makes SQLite's single source file). Kept apart so the
# desktop set-up stays fast. Safe to run again.
set -euo pipefail

packages=(emscripten chromium dpkg-dev nodejs tcl)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "web setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
