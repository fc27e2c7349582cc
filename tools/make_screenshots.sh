#!/usr/bin/env bash
# Makes the README's pictures of the main window (dark and light theme) from
# the real program under Xvfb: builds brixel-scene-shot and writes
# docs/img/main-window-dark.png, -light.png, -search.png, -demo-table.png and
# -demo-chart.png; then the Modbus window (modbus-window-dark.png, -light.png)
# and the raw table it fills (main-window-modbus-read.png); then the
# connection window (connection-window-dark.png, -light.png) and a device
# screen (device-screen-dark.png, -light.png).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target brixel-scene-shot -j2
xvfb-run -a -s "-screen 0 1600x1000x24" ./build/tools/brixel-scene-shot docs/img
xvfb-run -a -s "-screen 0 1600x1000x24" ./build/tools/brixel-scene-shot docs/img modbus
xvfb-run -a -s "-screen 0 1600x1000x24" ./build/tools/brixel-scene-shot docs/img windows
