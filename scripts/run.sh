#!/usr/bin/env bash
# Builds the program and runs it on a generated demo directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQD_BUILD_TESTS=OFF
cmake --build build/release

demo=build/demo
if [[ ! -f "$demo/Демоград.qd" ]]; then
    build/release/src/qdtool/qdtool demo "$demo"
fi
qdtool=build/release/src/qdtool/qdtool
"$qdtool" info "$demo/Демоград.qd"
"$qdtool" search "$demo/Демоград.qd" --table residential "иванов ленина"

# The window works in the demo folder, which holds the directory files it lists.
qd=$PWD/build/release/src/app/qd
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    (cd "$demo" && "$qd")
else
    echo "No display. Start the window with: (cd $demo && $qd)"
    echo "or without a screen of its own: (cd $demo && xvfb-run -a $qd)"
fi
