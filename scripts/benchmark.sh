#!/usr/bin/env bash
# Builds and runs every benchmark on the real archive.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/compila.sh
for b in build/bin/bench_*; do
  echo "== $(basename "$b")"
  "$b" "$@"
done
