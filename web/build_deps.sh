#!/usr/bin/env bash
# Builds the C libraries of the web build for wasm, from Debian's source packages, each as a
# static library into one prefix:
#   web/build_deps.sh PREFIX      (from the project root; PREFIX e.g. build/web/deps)
# A library is built again only when its source package's version, or the compiler, changed:
# PREFIX/stamps/<package> names both. Emscripten's own ports download their sources, which
# this machine cannot; these are the same libraries the desktop build links.
set -euo pipefail

prefix=$(realpath -m "$1")
sources="$prefix/../sources"
jobs=$(nproc)
mkdir -p "$prefix/stamps" "$sources"
# emcc's JavaScript optimiser needs acorn, which Debian keeps in its own node module folder.
export NODE_PATH=/usr/share/nodejs
emscripten_version=$(emcc --version | head -1)

# The version apt would fetch: the name of the package's .dsc, without fetching it.
source_version() {
  local dsc
  dsc=$(apt-get source --print-uris "$1" 2>/dev/null | awk -v name="$1" 'index($2, name "_") == 1 && $2 ~ /\.dsc$/ { print $2; exit }')
  [ -n "$dsc" ] || { echo "web deps: no source package $1 (is the deb-src entry there?)" >&2; exit 1; }
  dsc=${dsc#"$1"_}
  echo "${dsc%.dsc}"
}

# fetch PACKAGE: unpacks its source (patches applied) into a fresh folder and enters it.
fetch() {
  local package=$1 version=$2
  local dir="$sources/$package-$version"
  rm -rf "$dir"
  mkdir -p "$dir.download"
  (cd "$dir.download" && apt-get source -qq "$package" >/dev/null 2>&1)
  mv "$(find "$dir.download" -mindepth 1 -maxdepth 1 -type d | head -1)" "$dir"
  rm -rf "$dir.download"
  cd "$dir"
}

# The CMake projects are configured for wasm with find_* looking in the prefix only.
cmake_build() {
  local source_dir=$1
  shift
  emcmake cmake -S "$source_dir" -B wasm-build -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >build.log 2>&1 \
    || { tail -30 build.log >&2; return 1; }
  cmake --build wasm-build -j "$jobs" >>build.log 2>&1 || { tail -30 build.log >&2; return 1; }
  cmake --install wasm-build >>build.log 2>&1
}

# Autotools projects learn the wasm host from config scripts newer than their own.
autotools_configure() {
  cp /usr/share/misc/config.sub /usr/share/misc/config.guess .
  find . -name config.sub -not -path ./config.sub -exec cp /usr/share/misc/config.sub {} \;
  find . -name config.guess -not -path ./config.guess -exec cp /usr/share/misc/config.guess {} \;
  emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" \
    --disable-shared --enable-static "$@" >build.log 2>&1 || { tail -30 build.log >&2; return 1; }
}

# make_in FOLDER TARGET...: one step of an autotools build, its output in build.log.
make_in() {
  local folder=$1
  shift
  emmake make -C "$folder" -j "$jobs" "$@" >>build.log 2>&1 || { tail -30 build.log >&2; return 1; }
}

autotools_build() {
  autotools_configure "$@" && make_in . && make_in . install
}

build_zlib() {
  emconfigure ./configure --static --prefix="$prefix" >build.log 2>&1 && make_in . libz.a && make_in . install
}

build_libpng() {
  cmake_build . -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$prefix" -DPNG_HARDWARE_OPTIMIZATIONS=OFF
}

build_freetype() {
  cmake_build . -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON
}

build_harfbuzz() {
  cmake_build . -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
    -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF
}

# CMake's check_type_size cannot read wasm objects: the sizes are given.
build_libogg() {
  local sizes=() entry
  for entry in INT16_SIZE=2 UINT16_SIZE=2 U_INT16_SIZE=2 INT32_SIZE=4 UINT32_SIZE=4 U_INT32_SIZE=4 \
               INT64_SIZE=8 SHORT_SIZE=2 INT_SIZE=4 LONG_SIZE=4 LONG_LONG_SIZE=8; do
    sizes+=("-D$entry" "-DHAVE_${entry%%=*}=TRUE")
  done
  cmake_build . -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF "${sizes[@]}"
}

build_libvorbis() {
  cmake_build . -DOGG_ROOT="$prefix" -DBUILD_TESTING=OFF
}

# Only the library: the examples, tools and documents need more than wasm has.
build_libtheora() {
  autotools_configure --disable-examples --disable-spec --disable-oggtest --disable-vorbistest \
    --disable-sdltest --disable-encode --with-ogg="$prefix" &&
  make_in lib && make_in lib install && make_in include install && make_in . install-pkgconfigDATA
}

build_libunibreak() {
  autotools_build
}

# The source package ships no configure script: autogen makes it (keeping our config scripts).
build_libsodium() {
  DO_NOT_UPDATE_CONFIG_SCRIPTS=1 ./autogen.sh -s >build.log 2>&1 || { tail -30 build.log >&2; return 1; }
  autotools_build --disable-ssp --disable-asm --without-pthreads
}

build_libsdl2() {
  cmake_build . -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
}

# The JSON library is headers only: Debian's copy, with its CMake package, goes in as it is.
copy_nlohmann_json() {
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
}

# library PACKAGE FUNCTION: builds it unless its stamp names this version and compiler.
library() {
  local package=$1 build=$2 version stamp
  version=$(source_version "$package")
  stamp="$prefix/stamps/$package"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version $emscripten_version" ]; then return 0; fi
  echo "web deps: building $package $version"
  local started=$SECONDS
  (fetch "$package" "$version" && "$build") || { echo "web deps: $package failed" >&2; exit 1; }
  echo "$version $emscripten_version" >"$stamp"
  echo "web deps: $package done in $((SECONDS - started)) s"
}

copy_nlohmann_json
library zlib build_zlib
library libpng1.6 build_libpng
library freetype build_freetype
library harfbuzz build_harfbuzz
library libogg build_libogg
library libvorbis build_libvorbis
library libtheora build_libtheora
library libunibreak build_libunibreak
library libsodium build_libsodium
library libsdl2 build_libsdl2
