#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/ (binaries in build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/installa-dipendenze.sh
generatore=()
command -v ninja >/dev/null && generatore=(-G Ninja)
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${generatore[@]}" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build build --parallel "$(nproc)"
