#!/usr/bin/env bash
# Builds the libraries the web player links, as static wasm, from Debian's
# own source packages, into the prefix given as $1. This file is the recipe:
# its hash names the prefix, so any change here builds a fresh one.
#
# Sourced by scripts/build-web, which sets up the toolchain's environment.
set -euo pipefail

prefix=$1
work=$2
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$work"

# A private apt configuration that adds source entries for the archive the
# machine already installs from, so no host is named here and the system's
# own configuration stays as it is.
# Given a suite, it reads that suite of the main archive alone.
apt_root=
apt_options=()
private_apt() {
  local suite=${1:-}
  apt_root=$work/apt${suite:+-$suite}
  mkdir -p "$apt_root/sources.d" "$apt_root/lists/partial" "$apt_root/cache/archives/partial"
  python3 "$(dirname "${BASH_SOURCE[0]}")/source-entries.py" ${suite:+--suite "$suite"} >"$apt_root/sources.d/vandrel-web.sources"
  apt_options=(
    -o Dir::Etc::SourceList=/dev/null
    -o Dir::Etc::SourceParts="$apt_root/sources.d"
    -o Dir::State::Lists="$apt_root/lists"
    -o Dir::Cache="$apt_root/cache"
    -o Debug::NoLocking=1
    -o APT::Sandbox::User=root
  )
  apt-get "${apt_options[@]}" -qq update
}

# Unpacks a source package into $work/src/<package> and prints that folder;
# a second argument names the suite to take it from.
# A suite that lists a newer version may not serve its files (a security
# mirror without sources): then each configured suite is asked in turn.
fetch_source() {
  local package=$1 folder=$work/src/$1
  if [ ! -d "$folder" ]; then
    private_apt "${2:-}" >&2
    local download=$work/download-$package suite
    local choices=("$package")
    for suite in $(sed -n 's/^Suites://p' "$apt_root/sources.d/vandrel-web.sources"); do choices+=("$package/$suite"); done
    for choice in "${choices[@]}"; do
      rm -rf "$download" && mkdir -p "$download"
      if (cd "$download" && apt-get "${apt_options[@]}" -qq source "$choice" >&2 2>"$download.log"); then break; fi
    done
    local unpacked
    unpacked=$(find "$download" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    if [ -z "$unpacked" ]; then
      cat "$download.log" >&2
      echo "build-web: no suite served the source of $package" >&2
      exit 1
    fi
    mkdir -p "$work/src" && mv "$unpacked" "$folder"
    rm -rf "$download" "$download.log"
  fi
  echo "$folder"
}

cmake_for_web() {
  emcmake cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@"
}

build_zlib() {
  local source
  source=$(fetch_source zlib)
  (cd "$source" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" && emmake make -j2 libz.a && emmake make install)
}

build_sdl2() {
  local source
  source=$(fetch_source libsdl2)
  cmake_for_web -S "$source" -B "$work/build/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake --build "$work/build/sdl2" -j2
  cmake --install "$work/build/sdl2"
}

build_freetype() {
  local source
  source=$(fetch_source freetype)
  cmake_for_web -S "$source" -B "$work/build/freetype" -DBUILD_SHARED_LIBS=OFF \
    -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  cmake --build "$work/build/freetype" -j2
  cmake --install "$work/build/freetype"
}

# inih is one C file; its own build wants meson, which buys nothing here.
build_inih() {
  local source
  # The current release's inih tarball is not served; the next release's is.
  source=$(fetch_source libinih trixie)
  emcc -O2 -c "$source/ini.c" -o "$work/ini.o"
  emar rcs "$prefix/lib/libinih.a" "$work/ini.o"
  cp "$source/ini.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/inih.pc" <<EOF
prefix=$prefix
Name: inih
Description: INI file reader
Version: 0
Libs: -L\${prefix}/lib -linih
Cflags: -I\${prefix}/include
EOF
}

# Header-only: the headers are the library.
build_json() {
  local source
  source=$(fetch_source nlohmann-json3)
  cp -r "$source/single_include/nlohmann" "$prefix/include/"
}

build_googletest() {
  local source
  source=$(fetch_source googletest)
  cmake_for_web -S "$source" -B "$work/build/googletest" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=ON \
    -DCMAKE_CXX_FLAGS=-fexceptions
  cmake --build "$work/build/googletest" -j2
  cmake --install "$work/build/googletest"
}

# Each library is built once; a marker in the prefix says it is there.
for library in ${VANDREL_WEB_LIBRARIES:-zlib sdl2 freetype inih json googletest}; do
  if [ ! -e "$prefix/.built-$library" ]; then
    echo "build-web: building $library for wasm" >&2
    "build_$library"
    touch "$prefix/.built-$library"
  fi
done
