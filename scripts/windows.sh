#!/usr/bin/env bash
# Cross-builds the core, qdtool and the core's tests for 64-bit Windows with mingw-w64 and runs
# them under wine: the core's tests, qdtool's shell tests and a comparison of qdtool's output
# with the Linux build's (the test build's qdtool, or one built for the purpose).
# The libraries Debian ships no mingw build of are built from Debian's source packages into
# build/windows/deps, once.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/windows
deps=$build/deps
prefix=$deps/prefix
host=x86_64-w64-mingw32
wine=/usr/lib/wine/wine64

packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
          libz-mingw-w64-dev wine64 dpkg-dev cmake ninja-build pkg-config libgtest-dev
          libcli11-dev nlohmann-json3-dev)
bash scripts/install_missing.sh "${packages[@]}"

# Debian's source packages through a list of its own, so that the system's sources stay as
# they are.
fetch_sources() {
    local apt=$deps/apt
    mkdir -p "$apt/lists/partial" "$apt/cache" "$deps/src"
    echo "deb-src http://deb.debian.org/debian bookworm main" >"$apt/sources.list"
    local options=(-q -o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=-
                   -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
    apt-get "${options[@]}" update
    (cd "$deps/src" && apt-get "${options[@]}" source "$@")
}

build_libdeflate() {
    local source=("$deps"/src/libdeflate-*/)
    local objects=$deps/build/libdeflate
    mkdir -p "$objects" "$prefix/lib/pkgconfig" "$prefix/include"
    for c in "${source[0]}"lib/*.c "${source[0]}"lib/x86/*.c; do
        "$host-gcc-posix" -O2 -c "$c" -I"${source[0]}" -o "$objects/$(basename "${c%.c}").o"
    done
    "$host-ar" rcs "$prefix/lib/libdeflate.a" "$objects"/*.o
    cp "${source[0]}libdeflate.h" "$prefix/include/"
    local version
    version=$(sed -n 's/^#define LIBDEFLATE_VERSION_STRING[[:space:]]*"\(.*\)"/\1/p' \
        "${source[0]}libdeflate.h")
    cat >"$prefix/lib/pkgconfig/libdeflate.pc" <<PC
prefix=$prefix
Name: libdeflate
Description: Fast implementation of DEFLATE, zlib, and gzip
Version: $version
Libs: -L\${prefix}/lib -ldeflate
Cflags: -I\${prefix}/include
PC
}

build_libcsv() {
    local source=("$deps"/src/libcsv-*/)
    mkdir -p "$deps/build/libcsv"
    "$host-gcc-posix" -O2 -c "${source[0]}libcsv.c" -o "$deps/build/libcsv/libcsv.o"
    "$host-ar" rcs "$prefix/lib/libcsv.a" "$deps/build/libcsv/libcsv.o"
    cp "${source[0]}csv.h" "$prefix/include/"
}

build_googletest() {
    cmake -S /usr/src/googletest -B "$deps/build/googletest" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DQD_WINDOWS_PREFIX="$prefix"
    cmake --build "$deps/build/googletest" -j4
    cmake --install "$deps/build/googletest"
}

# The header-only libraries are the host's own: their headers and CMake files are lent to the
# prefix, so that the cross build never searches the host's /usr/include.
lend_header_libraries() {
    mkdir -p "$prefix/include" "$prefix/share/cmake"
    ln -sfn /usr/include/CLI "$prefix/include/CLI"
    ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
    cp -r /usr/share/cmake/CLI11 /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
}

if [[ ! -f $prefix/.complete ]]; then
    rm -rf "$deps"
    fetch_sources libdeflate libcsv
    build_libdeflate
    build_libcsv
    build_googletest
    lend_header_libraries
    touch "$prefix/.complete"
fi

# Wine keeps its state in the build folder, says nothing of itself and needs no display.
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot --init
    "${wine%/*}/wineserver" -w
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DQD_WINDOWS_PREFIX="$prefix" -DQD_BUILD_GUI=OFF -DQD_BUILD_SERVER=OFF
cmake --build "$build" -j4

# Wine exits 0 with no more than a warning when it cannot start a program, and GoogleTest's
# discovery then finds no case: every test program must have named some, and cases must pass.
for listing in "$build"/tests/*_tests.cmake; do
    grep -q '^add_test' "$listing" || { echo "no test case found in $listing" >&2; exit 1; }
done
ctest --test-dir "$build" -j4 --output-on-failure | tee "$build/ctest.log"
core=$(grep -Ec 'Test +#[0-9]+: [^ ]+\.[^ ]+ \.+ +Passed' "$build/ctest.log" || true)
scripts=$(grep -Ec 'Test +#[0-9]+: qdtool_[a-z_]+ \.+ +Passed' "$build/ctest.log" || true)
echo "Under wine: $core core test cases and $scripts qdtool test scripts passed"
((core > 0 && scripts > 0)) || { echo "no test ran under wine" >&2; exit 1; }

# qdtool for Windows gives the Linux build's bytes. The Linux qdtool is the test build's when
# there is one.
linux_qdtool=$root/build/test/src/qdtool/qdtool
if [[ ! -x $linux_qdtool ]]; then
    cmake -S . -B build/linux-qdtool -G Ninja -DQD_BUILD_GUI=OFF -DQD_BUILD_TESTS=OFF
    cmake --build build/linux-qdtool -j4 --target qdtool
    linux_qdtool=$root/build/linux-qdtool/src/qdtool/qdtool
fi
bash tests/qdtool/compare_builds.sh "$linux_qdtool" "$wine $build/src/qdtool/qdtool.exe"
