#!/usr/bin/env bash
# Installs what is missing, builds Brixel Sensor and starts it with the demo
# bus (simulated sensors on the port "Demo bus (simulated)").
# `bash scripts/run.sh --no-demo` starts it without; other arguments go on to
# the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target brixel-sensor brixel-sim -j"$(nproc)"
demo=(--demo)
if [ "${1:-}" = "--no-demo" ]; then
  demo=()
  shift
fi
exec ./build/brixel-sensor "${demo[@]}" "$@"
