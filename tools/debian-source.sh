#!/usr/bin/env bash
# Fetches and unpacks a Debian source package into a cache folder outside the clone, and prints the
# unpacked folder. Reused when present, so only the first run on a machine downloads anything.
#
#   tools/debian-source.sh PACKAGE [PACKAGE ...]    one folder per line, in the order asked
#
# The source entries come from the machine's own apt sources: each "deb" entry (one-line or deb822) is
# copied as "deb-src" into a private apt configuration under the cache, so the system's apt setup is left
# alone and no archive host is written anywhere in the repository. Needs dpkg-dev (dpkg-source).
# The cache is LH_SOURCE_CACHE, by default ~/.cache/little-helpers/sources.
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 PACKAGE [PACKAGE ...]" >&2
    exit 2
fi

cache=${LH_SOURCE_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/little-helpers/sources}
mkdir -p "$cache"
exec 8>"$cache/.lock"
flock 8

apt_dir="$cache/.apt"
apt_opts=()
prepare_apt() {
    [ ${#apt_opts[@]} -gt 0 ] && return 0
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d"
    : > "$apt_dir/sources.list"
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$apt_dir/sources.list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
    done
    apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives"
        -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "Debug::NoLocking=1")
    # As root, apt hands downloads to its _apt user, who cannot write into a private cache.
    if [ "$(id -u)" -eq 0 ]; then apt_opts+=(-o "APT::Sandbox::User=root"); fi
    if [ ! -f "$apt_dir/lists/.updated" ]; then
        echo "debian-source: reading the source lists" >&2
        apt-get "${apt_opts[@]}" -qq update >&2
        touch "$apt_dir/lists/.updated"
    fi
}

for pkg in "$@"; do
    case $pkg in
        *[!a-z0-9.+-]* | -*) echo "debian-source: not a package name: $pkg" >&2; exit 2 ;;
    esac
    found=$(find "$cache/$pkg" -mindepth 1 -maxdepth 1 -type d 2> /dev/null | head -n 1 || true)
    if [ -z "$found" ]; then
        prepare_apt
        echo "debian-source: fetching $pkg" >&2
        rm -rf "$cache/$pkg.partial"
        mkdir -p "$cache/$pkg.partial"
        (cd "$cache/$pkg.partial" && apt-get "${apt_opts[@]}" -qq source "$pkg" >&2)
        rm -rf "$cache/$pkg"
        mkdir -p "$cache/$pkg"
        src=$(find "$cache/$pkg.partial" -mindepth 1 -maxdepth 1 -type d | head -n 1)
        if [ -z "$src" ]; then
            echo "debian-source: $pkg unpacked nothing" >&2
            exit 1
        fi
        mv "$src" "$cache/$pkg/"
        rm -rf "$cache/$pkg.partial"
        found="$cache/$pkg/$(basename "$src")"
    fi
    echo "$found"
done
