#!/usr/bin/env bash
# The Debian package as a player gets it: makes the package from the build folder, unpacks
# it with dpkg-deb -x into a temporary root (nothing on the machine is installed or
# changed), and runs the installed programs from there with a fresh HOME.
#   prova-pacchetto.sh BUILD PLUGIN_PROVA STORICO
set -euo pipefail
build="$(cd "$1" && pwd)"
plugin="$2"
storico="$3"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
errori=0
fallisce() { echo "ERRORE: $*" >&2; errori=$((errori + 1)); }
verifica() { local descrizione="$1"; shift; "$@" || fallisce "$descrizione"; }

echo "== Pacchetto"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/cpack" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; exit 1; }
versione="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
deb="$tmp/cpack/quintaria_${versione}_amd64.deb"
[ -f "$deb" ] || { ls "$tmp/cpack" >&2; echo "ERRORE: manca quintaria_${versione}_amd64.deb" >&2; exit 1; }
dpkg-deb -I "$deb" | sed -n '/Package:/,$p'

campo() { dpkg-deb -f "$deb" "$1"; }
verifica "nome del pacchetto" [ "$(campo Package)" = quintaria ]
verifica "architettura" [ "$(campo Architecture)" = amd64 ]
dipendenze="$(campo Depends)"
for libreria in libqt6widgets6 libqt6gui6 libqt6core6 libsqlcipher0 libc6 libstdc++6; do
  verifica "dipendenza $libreria dichiarata" grep -q "$libreria" <<<"$dipendenze"
done
# Every declared dependency names a real package in a version this machine satisfies.
while IFS= read -r voce; do
  voce="$(sed 's/^ *//; s/ *$//' <<<"$voce")"
  [ -n "$voce" ] || continue
  nome="${voce%% *}"
  installata="$(dpkg-query -W -f='${Version}' "$nome" 2>/dev/null)" ||
    { fallisce "dipendenza $nome non installabile qui"; continue; }
  if [[ "$voce" =~ \((.*)\ (.*)\) ]]; then
    verifica "dipendenza $voce" dpkg --compare-versions "$installata" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
  fi
done < <(tr ',' '\n' <<<"$dipendenze")

echo "== Contenuto"
radice="$tmp/radice"
dpkg-deb -x "$deb" "$radice"
usr="$radice/usr"
for f in bin/quintaria bin/quintaria-cli; do
  verifica "$f eseguibile" [ -x "$usr/$f" ]
done
for f in share/applications/quintaria.desktop share/icons/hicolor/scalable/apps/quintaria.svg \
         share/icons/hicolor/48x48/apps/quintaria.png share/icons/hicolor/256x256/apps/quintaria.png \
         share/man/man1/quintaria-cli.1.gz share/quintaria/metodi.html share/quintaria/storico.txt; do
  verifica "$f presente" [ -s "$usr/$f" ]
done
verifica "archivio incluso identico a quello ufficiale" cmp -s "$usr/share/quintaria/storico.txt" "$storico"
# The package owns nothing outside /usr and no file of a user's folder.
verifica "tutto sotto /usr" [ -z "$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -v '^\./$')" ]

# The desktop entry: valid, and what it names is where it says.
voce="$usr/share/applications/quintaria.desktop"
verifica "desktop-file-validate" desktop-file-validate "$voce"
chiave() { sed -n "s/^$1=//p" "$voce"; }
verifica "Exec nel pacchetto" [ -x "$usr/bin/$(chiave Exec | cut -d' ' -f1)" ]
verifica "Icon nel tema hicolor" [ -f "$usr/share/icons/hicolor/scalable/apps/$(chiave Icon).svg" ]
verifica "StartupWMClass" [ "$(chiave StartupWMClass)" = Novantara ]

# The manual page: renders without a warning, and the files it names are in the package.
man_errori="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/quintaria-cli.1.gz" 2>&1 >"$tmp/man.txt")"
verifica "pagina di manuale senza avvisi: $man_errori" [ -z "$man_errori" ]
verifica "pagina di manuale con il nome" grep -q "quintaria-cli" "$tmp/man.txt"
for f in $(grep -o '/usr/share/quintaria/[a-z.]*[a-z]' "$tmp/man.txt" | sort -u); do
  verifica "$f nominato dal manuale" [ -f "$radice$f" ]
done

# The programs run from the unpacked root, on a HOME of their own: no setting of the
# machine reaches them.
ambiente=(env -i PATH=/usr/bin:/bin LANG=C.UTF-8 QUINTARIA_PASSWORD="${QUINTARIA_PASSWORD:-mandolinoverde}")
ultima_riga="$(tail -n 1 "$storico")"
ultima="$(cut -c9-10 <<<"$ultima_riga")/$(cut -c6-7 <<<"$ultima_riga")/$(cut -c1-4 <<<"$ultima_riga")"
estrazioni_storico="$(cut -f1 "$storico" | sort -u | wc -l)"

echo "== Riga di comando"
casa="$tmp/casa-cli"
mkdir -p "$casa"
cartella="$casa/.local/share/quintaria"
"${ambiente[@]}" HOME="$casa" "$usr/bin/quintaria-cli" importa --cartella "$cartella" >"$tmp/importa.txt"
cat "$tmp/importa.txt"
verifica "importa dall'archivio installato" grep -qF "incluso: $usr/share/quintaria/storico.txt" "$tmp/importa.txt"
verifica "tutte le estrazioni importate" grep -q "^$estrazioni_storico estrazioni aggiunte" "$tmp/importa.txt"
"${ambiente[@]}" HOME="$casa" "$usr/bin/quintaria-cli" estrazioni --cartella "$cartella" >"$tmp/estrazioni.txt"
verifica "estrazioni risponde" [ "$(wc -l <"$tmp/estrazioni.txt")" -gt 900 ]
head -n 2 "$tmp/estrazioni.txt"

echo "== Finestra, primo avvio"
casa="$tmp/casa-finestra"
mkdir -p "$casa"
esito="$tmp/esito.txt"
stato=0
"${ambiente[@]}" HOME="$casa" QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$plugin" \
  QT_QPA_GENERIC_PLUGINS=quintariaautoma QUINTARIA_AUTOMA_ESITO="$esito" \
  ${QUINTARIA_AUTOMA_SCHERMATE:+QUINTARIA_AUTOMA_SCHERMATE="$QUINTARIA_AUTOMA_SCHERMATE"} \
  timeout 180 "$usr/bin/quintaria" >"$tmp/finestra.log" 2>&1 || stato=$?
cat "$esito" 2>/dev/null || true
verifica "la finestra termina normalmente (stato $stato)" [ "$stato" -eq 0 ]
verifica "primo avvio offerto" grep -q "^primo-avvio: La Nuova Quintaria - Primo avvio$" "$esito"
verifica "archivio incluso tra le scelte" grep -q "^scelte: Importa l'archivio incluso; Importa un file...; " "$esito"
verifica "barra di avanzamento fino in fondo" grep -q "^progresso: 1000/1000$" "$esito"
verifica "nessun messaggio" [ -z "$(grep '^messaggio:' "$esito")" ]
verifica "ultima estrazione $ultima sulla pagina Archivio" grep -qx "ultima: $ultima" "$esito"
verifica "estrazioni aggiornate al $ultima" grep -qx "aggiornate: $ultima" "$esito"
dati="$casa/.local/share/quintaria"
verifica "archivio nella cartella dell'utente" [ -s "$dati/ESTRATTI.db" ]
verifica "guida copiata nella cartella dell'utente" cmp -s "$dati/metodi.html" "$usr/share/quintaria/metodi.html"
[ "$errori" -eq 0 ] || cat "$tmp/finestra.log" >&2

echo "== Rimozione"
impronta() { (cd "$tmp" && find casa-cli casa-finestra -type f -print0 | sort -z | xargs -0 sha256sum); }
prima="$(impronta)"
rm -rf "$radice"
verifica "il pacchetto rimosso" [ ! -e "$radice" ]
verifica "dati dell'utente intatti dopo la rimozione" [ "$prima" = "$(impronta)" ]

if [ "$errori" -ne 0 ]; then
  echo "$errori verifiche non riuscite" >&2
  exit 1
fi
echo "Pacchetto $(basename "$deb"): $(du -k "$deb" | cut -f1) KB, tutte le verifiche riuscite."
