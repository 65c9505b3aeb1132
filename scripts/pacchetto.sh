#!/usr/bin/env bash
# Builds the Debian package build/quintaria_<version>_amd64.deb: the two programs (and the
# updater when the project has it), menu entry, icons, manual page, help page and the
# official archive taken from ../shared/data/storico.txt (or QUINTARIA_STORICO at the first
# configuration).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/compila.sh contenuto_pacchetto
storico="$(sed -n 's/^QUINTARIA_STORICO:FILEPATH=//p' build/CMakeCache.txt)"
if [ ! -f "$storico" ]; then
  echo "Archivio ufficiale non trovato: $storico" >&2
  exit 1
fi
cd build
cpack -G DEB
ls -l quintaria_*_amd64.deb
