#!/usr/bin/env bash
# Installs what is missing, builds, prepares the application folder with the real draw
# archive and starts the program on it.
#   QUINTARIA_DIR      application folder (default: applicazione/ in the project)
#   QUINTARIA_STORICO  official archive text file (default: ../shared/data/storico.txt)
set -euo pipefail
radice="$(cd "$(dirname "$0")/.." && pwd)"
cd "$radice"
bash scripts/compila.sh

cartella="${QUINTARIA_DIR:-$radice/applicazione}"
storico="${QUINTARIA_STORICO:-$radice/../shared/data/storico.txt}"
mkdir -p "$cartella"

# The archive is made once from the official text file, then only completed: draws
# already present are left as they are, so edits made in the program survive.
if [ -f "$storico" ]; then
  build/bin/quintaria-cli importa --cartella "$cartella" "$storico"
elif [ ! -f "$cartella/ESTRATTI.db" ]; then
  echo "Archivio ufficiale non trovato: $storico" >&2
  exit 1
fi
# The help page and the ".ini" files are read from the source tree until the folder has
# files of its own: nothing is copied.

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<MSG
Nessuno schermo grafico disponibile (DISPLAY non impostato): il programma a finestre non può partire.
Per avviarlo su uno schermo virtuale:
  xvfb-run -a -s "-screen 0 1280x800x24" $radice/build/bin/quintaria --cartella "$cartella"
Senza finestre, le stesse elaborazioni sono disponibili da riga di comando:
  $radice/build/bin/quintaria-cli elabora --cartella "$cartella" --metodo 1 --prima Bari --seconda Nessuna
MSG
  exit 1
fi
exec build/bin/quintaria --cartella "$cartella"
