#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/ (binaries in
# build/bin), or only the targets named as arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/installa-dipendenze.sh
generatore=()
command -v ninja >/dev/null && generatore=(-G Ninja)
# A compiler cache, when the machine has one, makes rebuilds of other checkouts cheap;
# paths are taken relative to the checkout so its copies share the cache.
lanciatore=()
if command -v ccache >/dev/null; then
  lanciatore=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${generatore[@]}" "${lanciatore[@]}" -DCMAKE_BUILD_TYPE=Release
fi
obiettivi=()
for o in "$@"; do obiettivi+=(--target "$o"); done
cmake --build build --parallel "$(nproc)" "${obiettivi[@]}"
