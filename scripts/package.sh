#!/usr/bin/env bash
# Builds a release and the Debian package of it; prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >&2

build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQD_BUILD_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr >&2
cmake --build "$build" >&2
rm -f "$build"/package/*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$PWD/$build"/package/*.deb
