#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian machine; quick when it is already there.
#   packages     the cross compiler, Wine, Xvfb and tools
#   deps         SQLite 3, Mini-XML, libjpeg-turbo, libpng, libtiff and GoogleTest cross-built from Debian's sources
#                (cached), and the picture corpus of the image module's tests
# Usage: scripts/setup.sh [packages] [deps]   (both when none named)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"

steps=("$@"); [ ${#steps[@]} -gt 0 ] || steps=(packages deps)

need_packages() {
  # Wine's media player decodes through GStreamer: the about box's Windows Media video needs its
  # ASF demuxer (ugly), WMV decoder (libav) and the video filters Wine's decoder puts after it
  # (base, good).
  local pkgs=(g++-mingw-w64-x86-64 wine64 xvfb xauth x11-apps imagemagick xdotool
              googletest tcl8.6 cmake ninja-build dpkg-dev make nasm python3
              libz-mingw-w64-dev libimage-exiftool-perl libvips-tools chromium fonts-wine ccache
              gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly gstreamer1.0-libav)
  # One query for all of them: a package is there when dpkg lists it as installed ("ii"). Told
  # apart without a process per package: each costs a run of the job whose tree changed.
  local -A installed=()
  local p status missing=()
  while read -r p status; do [ "${status:0:2}" != ii ] || installed[$p]=1; done \
    < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${pkgs[@]}" 2>/dev/null || true)
  for p in "${pkgs[@]}"; do [ -n "${installed[$p]:-}" ] || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "setup: installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# apt-get source needs a deb-src entry: add one with the mirror and suites of the existing Debian entry.
ensure_deb_src() {
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ]; then
    awk 'BEGIN{RS="";ORS="\n\n"} /URIs:[^\n]*debian/ && !/security/ {gsub(/Types: deb/,"Types: deb-src"); print}' "$f" \
      > /etc/apt/sources.list.d/pixtrovar-src.sources
  else
    grep -E '^deb ' /etc/apt/sources.list | grep -v security | sed 's/^deb /deb-src /' \
      > /etc/apt/sources.list.d/pixtrovar-src.list
  fi
  apt-get update -qq
}

fetch_source() { # package -> prints the unpacked source folder
  local pkg=$1 dir="$PIX_DEPS/src"
  mkdir -p "$dir"
  # A source folder is named by its version ("tiff-4.5.0"); the build folders beside it
  # ("tiff-build", "mxml-build") must never be taken for it.
  local found; found=$(find "$dir" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  if [ -z "$found" ]; then
    ensure_deb_src
    (cd "$dir" && apt-get source -qq "$pkg" >/dev/null 2>&1)
    found=$(find "$dir" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  fi
  [ -n "$found" ] || { echo "setup: no source for $pkg" >&2; exit 1; }
  echo "$found"
}

build_sqlite() {
  [ -f "$PIX_DEPS/lib/libsqlite3.a" ] && return 0
  echo "setup: building SQLite for the target"
  local src; src=$(fetch_source sqlite3)
  local gen="$PIX_DEPS/src/sqlite3-amalgamation"
  if [ ! -f "$gen/sqlite3.c" ]; then
    rm -rf "$gen"; mkdir -p "$gen"
    (cd "$gen" && "$src/configure" --disable-tcl >/dev/null && make -s -j"$(nproc)" sqlite3.c >/dev/null)
  fi
  mkdir -p "$PIX_DEPS/lib" "$PIX_DEPS/include"
  x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION \
    -c "$gen/sqlite3.c" -o "$gen/sqlite3.o"
  x86_64-w64-mingw32-ar rcs "$PIX_DEPS/lib/libsqlite3.a" "$gen/sqlite3.o"
  cp "$gen/sqlite3.h" "$gen/sqlite3ext.h" "$PIX_DEPS/include/"
}

# Bumped whenever the recipe below changes, so that a cached library built by an older one is rebuilt.
# The library's name says it carries the tree's patch (scripts/patches), so that a cache shared with
# an older tree keeps both.
MXML_RECIPE=3
build_mxml() {
  local lib="$PIX_DEPS/lib/libmxml-guarded.a" stamp="$PIX_DEPS/lib/libmxml-guarded.recipe"
  [ -f "$lib" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$MXML_RECIPE" ] && return 0
  echo "setup: building Mini-XML for the target"
  local src; src=$(fetch_source mxml)
  local b="$PIX_DEPS/src/mxml-build"
  rm -rf "$b"; cp -r "$src" "$b"
  # A failed allocation left an element without a name, which the parse then compared.
  patch -s -p1 -d "$b" <"$PIX_ROOT/scripts/patches/mxml-failed-allocations.patch"
  # Its file code calls read and write but includes <unistd.h> only off Windows: io.h declares them.
  (cd "$b" && ./configure -q --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix \
      CPPFLAGS="-include io.h" --disable-shared --disable-threads >/dev/null && make -s -j"$(nproc)" libmxml.a >/dev/null)
  mkdir -p "$PIX_DEPS/lib" "$PIX_DEPS/include"
  cp "$b/libmxml.a" "$lib"; cp "$b/mxml.h" "$PIX_DEPS/include/"
  echo "$MXML_RECIPE" >"$stamp"
}

# libjpeg-turbo with the tree's memory manager (scripts/patches/jmempacked.c) in place of its
# jmemnobs.c, so that what does not fit in the memory the module allows is kept packed in memory,
# never on disk. The recipe stamp holds the manager's checksum too, so a changed manager is
# rebuilt; the library's name says it carries it, so that a cache shared with an older tree keeps
# both.
JPEG_RECIPE=2
build_jpeg() {
  local lib="$PIX_DEPS/lib/libjpeg-packed.a" stamp="$PIX_DEPS/lib/libjpeg-packed.recipe"
  local manager="$PIX_ROOT/scripts/patches/jmempacked.c" recipe
  recipe="$JPEG_RECIPE $(sha256sum <"$manager" | cut -d' ' -f1)"
  [ -f "$lib" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$recipe" ] && return 0
  echo "setup: building libjpeg-turbo for the target"
  local src; src=$(fetch_source libjpeg-turbo)
  local s="$PIX_DEPS/src/jpeg-packed-src" b="$PIX_DEPS/src/jpeg-packed-build"
  rm -rf "$s" "$b"; cp -r "$src" "$s"
  cp "$manager" "$s/jmemnobs.c"
  cmake -S "$s" -B "$b" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$PIX_ROOT/cmake/toolchain-mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm -DCMAKE_INSTALL_PREFIX="$b/unused" >/dev/null
  cmake --build "$b" --target jpeg-static >/dev/null
  mkdir -p "$PIX_DEPS/lib" "$PIX_DEPS/include/jpeg"
  cp "$b/libjpeg.a" "$lib"
  cp "$b/jconfig.h" "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$PIX_DEPS/include/jpeg/"
  echo "$recipe" >"$stamp"
}

# libpng on the mingw zlib, for the image module's PNG previews read row by row.
build_png() {
  [ -f "$PIX_DEPS/lib/libpng.a" ] && return 0
  echo "setup: building libpng for the target"
  local src; src=$(fetch_source libpng1.6)
  local b="$PIX_DEPS/src/png-build"
  rm -rf "$b"
  cmake -S "$src" -B "$b" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$PIX_ROOT/cmake/toolchain-mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DCMAKE_INSTALL_PREFIX="$b/unused" >/dev/null
  cmake --build "$b" --target png_static >/dev/null
  mkdir -p "$PIX_DEPS/lib" "$PIX_DEPS/include/png"
  cp "$b"/libpng16*.a "$PIX_DEPS/lib/libpng.a"
  cp "$src/png.h" "$src/pngconf.h" "$b/pnglibconf.h" "$PIX_DEPS/include/png/"
}

# libdeflate, which libtiff inflates whole Deflate strips and tiles with (several times zlib's
# speed; zlib still serves the rest). Its own Makefile builds the static library for mingw.
build_deflate() {
  [ -f "$PIX_DEPS/lib/libdeflate.a" ] && return 0
  echo "setup: building libdeflate for the target"
  local src; src=$(fetch_source libdeflate)
  local b="$PIX_DEPS/src/deflate-build"
  rm -rf "$b"; cp -r "$src" "$b"
  make -C "$b" -s -j"$(nproc)" CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar libdeflatestatic.lib
  mkdir -p "$PIX_DEPS/lib" "$PIX_DEPS/include/deflate"
  cp "$b/libdeflatestatic.lib" "$PIX_DEPS/lib/libdeflate.a"
  cp "$b/libdeflate.h" "$PIX_DEPS/include/deflate/"
}

# libtiff on the mingw zlib and libdeflate, for the image module's TIFF previews read row by row
# or tile by tile: only the codecs the module previews (none, LZW, Deflate, PackBits, built in),
# no tools; large strips are read in chunks by the row reader. Rebuilt when its recipe changes
# (TIFF_RECIPE); the library's name says it carries libdeflate, so that a cache shared with an
# older tree keeps both.
TIFF_RECIPE=1
build_tiff() {
  local lib="$PIX_DEPS/lib/libtiff-deflate.a" stamp="$PIX_DEPS/lib/libtiff-deflate.recipe"
  [ -f "$lib" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$TIFF_RECIPE" ] && return 0
  build_deflate
  echo "setup: building libtiff for the target"
  local src; src=$(fetch_source tiff)
  local b="$PIX_DEPS/src/tiff-deflate-build"
  rm -rf "$b"
  cmake -S "$src" -B "$b" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$PIX_ROOT/cmake/toolchain-mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF \
    -Dtiff-docs=OFF -Dcxx=OFF -Djpeg=OFF -Dold-jpeg=OFF -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dwebp=OFF -Dzstd=OFF \
    -Dlibdeflate=ON -DDeflate_INCLUDE_DIR="$PIX_DEPS/include/deflate" -DDeflate_LIBRARY="$PIX_DEPS/lib/libdeflate.a" \
    -Dpixarlog=OFF -Dzlib=ON -Dchunky-strip-read=ON -DCMAKE_INSTALL_PREFIX="$b/unused" >/dev/null
  grep -q "^#define LIBDEFLATE_SUPPORT 1" "$b/libtiff/tiffconf.h" || { echo "setup: libtiff without libdeflate" >&2; exit 1; }
  cmake --build "$b" --target tiff >/dev/null
  mkdir -p "$PIX_DEPS/lib" "$PIX_DEPS/include/tiff"
  cp "$b/libtiff/libtiff.a" "$lib"
  cp "$src/libtiff/tiff.h" "$src/libtiff/tiffio.h" "$src/libtiff/tiffvers.h" "$b/libtiff/tiffconf.h" \
    "$PIX_DEPS/include/tiff/"
  echo "$TIFF_RECIPE" >"$stamp"
}

# Real pictures for the image module's tests: the test images that ship with the sources of
# the JPEG, PNG, TIFF and GIF libraries, copied into one folder per format.
fetch_pictures() {
  local out="$PIX_DEPS/pictures"
  [ -f "$out/.complete" ] && return 0
  echo "setup: collecting the picture corpus"
  rm -rf "$out"; mkdir -p "$out"/{jpeg,png,tiff,gif}
  local jpeg png tiff gif
  jpeg=$(fetch_source libjpeg-turbo); png=$(fetch_source libpng1.6)
  tiff=$(fetch_source tiff); gif=$(fetch_source giflib)
  cp "$jpeg"/testimages/*.jpg "$jpeg"/testimages/*.bmp "$out/jpeg/"
  cp "$png"/contrib/pngsuite/*.png "$out/png/"
  cp "$tiff"/test/images/*.tif* "$out/tiff/"
  cp "$gif"/pic/*.gif "$out/gif/"
  touch "$out/.complete"
}

build_gtest() {
  [ -f "$PIX_DEPS/lib/libgtest.a" ] && return 0
  echo "setup: building GoogleTest for the target"
  local b="$PIX_DEPS/src/gtest-build"
  rm -rf "$b"
  cmake -S /usr/src/googletest -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PIX_ROOT/cmake/toolchain-mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PIX_DEPS" -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$b" >/dev/null
  cmake --install "$b" >/dev/null
}

# The sources are fetched one after another (apt-get holds a lock), then every library is built
# side by side, each with every core: on a fresh machine this is most of the set-up's time.
build_deps() {
  # A source already unpacked is seen by its folder, without a process (most runs have them all).
  local pkg; for pkg in sqlite3 mxml libjpeg-turbo libpng1.6 libdeflate tiff giflib; do
    set -- "$PIX_DEPS/src/$pkg"-[0-9]*/
    [ -d "$1" ] || fetch_source "$pkg" >/dev/null
  done
  local logs="$PIX_DEPS/src/logs" step pids=() names=() failed=0 i
  mkdir -p "$logs"
  for step in build_sqlite build_mxml build_jpeg build_png build_tiff build_gtest fetch_pictures; do
    ( set -e; "$step" ) >"$logs/$step.log" 2>&1 &
    pids+=($!); names+=("$step")
  done
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" && continue
    failed=1; echo "setup: ${names[$i]} failed:" >&2; tail -n 40 "$logs/${names[$i]}.log" >&2
  done
  [ "$failed" -eq 0 ] || exit 1
  grep -h '^setup:' "$logs"/*.log || true
}

for s in "${steps[@]}"; do
  case $s in
    packages) need_packages ;;
    deps) build_deps ;;
    *) echo "setup: unknown step $s" >&2; exit 2 ;;
  esac
done
