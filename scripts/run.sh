#!/usr/bin/env bash
# Installs what is missing, builds Brixel Sensor and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target brixel-sensor -j"$(nproc)"
exec ./build/brixel-sensor "$@"
