#!/usr/bin/env bash
# Installs what is missing, builds Brixel Sensor and starts it with the demo
# bus (simulated sensors on the port "Demo bus (simulated)").
# `bash scripts/run.sh --no-demo` starts it without, `--demo-tcp` with the
# demo bus as a Modbus TCP server instead; other arguments go on to the
# program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target brixel-sensor brixel-sim -j"$(nproc)"
# The demo flag the user gave, or --demo; never two of them.
demo=(--demo)
args=()
for arg in "$@"; do
  case "$arg" in
    --no-demo) demo=() ;;
    --demo|--demo-tcp) demo=("$arg") ;;
    *) args+=("$arg") ;;
  esac
done
exec ./build/brixel-sensor "${demo[@]}" "${args[@]}"
