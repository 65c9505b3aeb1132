#!/usr/bin/env bash
# Installs, builds and runs every test; arguments go to ctest (-L unit: the core alone,
# -L integration: the tests that run the programs, -L window: the windows).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/compila.sh
cd build
ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@"
