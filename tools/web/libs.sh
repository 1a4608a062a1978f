#!/usr/bin/env bash
# Builds the C libraries the browser build links (SDL2, SDL2_image, freetype, SDL2_ttf, SDL2_mixer, Box2D,
# pugixml, SQLite) for WebAssembly from Debian's source packages, and prints the folder they are installed
# in (include/, lib/). Only the parts the game uses are built: static libraries, no tests, samples or
# tools, SDL2_image with its built-in PNG and SVG readers, SDL2_mixer with WAV and its built-in Ogg Vorbis
# decoder (the page carries the generated sounds as Ogg Vorbis, tools/web/pack-audio.sh).
#
#   tools/web/libs.sh            prints the prefix, building it first when it is missing
#
# The prefix lies outside the clone: LH_WEB_CACHE, by default ~/.cache/little-helpers/web-libs, then
# <emscripten version>-<hash of this recipe and the source package versions>, so a changed recipe, a new
# emscripten or a new Debian version builds a new prefix and an unchanged one is reused. A lock keeps two
# runs from building at once. The sources come from tools/debian-source.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${JOBS:-$(nproc)}

packages=(libsdl2 libsdl2-image freetype libsdl2-ttf libsdl2-mixer box2d pugixml sqlite3)
mapfile -t srcs < <("$here/../debian-source.sh" "${packages[@]}")
if [ ${#srcs[@]} -ne ${#packages[@]} ]; then
    echo "web libs: missing sources" >&2
    exit 1
fi

em_version=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
[ -n "$em_version" ] || em_version=unknown
hash=$({
    cat "$0"
    for s in "${srcs[@]}"; do basename "$s"; done
    # The header-only JSON library is copied from the desktop's package.
    dpkg-query -W -f='${Version}' nlohmann-json3-dev 2> /dev/null || true
} | sha256sum | cut -c1-12)
cache=${LH_WEB_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/little-helpers/web-libs}
prefix="$cache/$em_version-$hash"
mkdir -p "$cache"
exec 7>"$cache/.lock"
flock 7
if [ -f "$prefix/.done" ]; then
    echo "$prefix"
    exit 0
fi

echo "web libs: building into $prefix" >&2
rm -rf "$prefix" "$prefix.build"
mkdir -p "$prefix" "$prefix.build"
work="$prefix.build"
log="$work/build.log"
started=$SECONDS

# emcmake with the shared settings: static, release, installed into the prefix, found there by the others.
cmake_lib() {
    local name=$1 src=$2
    shift 2
    echo "web libs: $name" >&2
    if ! {
        emcmake cmake -S "$src" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
            -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" &&
            cmake --build "$work/$name" -j"$jobs" && cmake --install "$work/$name"
    } >> "$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "web libs: $name failed (log: $log)" >&2
        exit 1
    fi
}

cmake_lib sdl2 "${srcs[0]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_PTHREADS=OFF \
    -DSDL_THREADS=OFF
cmake_lib sdl2-image "${srcs[1]}" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON \
    -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
    -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_XV=OFF
cmake_lib freetype "${srcs[2]}" -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
    -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
cmake_lib sdl2-ttf "${srcs[3]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
cmake_lib sdl2-mixer "${srcs[4]}" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
cmake_lib box2d "${srcs[5]}" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
cmake_lib pugixml "${srcs[6]}" -DPUGIXML_BUILD_TESTS=OFF

# SQLite: the single-file amalgamation is generated from the source tree with the host's compiler and
# tclsh (the host's cc even when emcmake's environment is set, as under cmake), then compiled for the
# browser, single-threaded.
echo "web libs: sqlite3" >&2
if ! {
    mkdir -p "$work/sqlite3" && cd "$work/sqlite3" &&
        CC=cc CFLAGS= LDFLAGS= "${srcs[7]}/configure" --disable-tcl --disable-readline > /dev/null &&
        make -j"$jobs" CC=cc sqlite3.c &&
        emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
            -DSQLITE_OMIT_DEPRECATED -DSQLITE_DQS=0 &&
        emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$prefix/include/"
} >> "$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "web libs: sqlite3 failed (log: $log)" >&2
    exit 1
fi

mkdir -p "$prefix/include"
cp -r /usr/include/nlohmann "$prefix/include/"

rm -rf "$work"
touch "$prefix/.done"
echo "web libs: built in $((SECONDS - started)) s" >&2
echo "$prefix"
