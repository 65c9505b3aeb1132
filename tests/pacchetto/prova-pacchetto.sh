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
for libreria in libqt6widgets6 libqt6gui6 libqt6core6 libsqlcipher0 libc6 libstdc++6 qt6-translations-l10n; do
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
# F1 opens the help page with xdg-open.
verifica "xdg-utils raccomandato" grep -q "xdg-utils" <<<"$(campo Recommends)"

echo "== Contenuto"
radice="$tmp/radice"
dpkg-deb -x "$deb" "$radice"
usr="$radice/usr"
for f in bin/quintaria bin/quintaria-cli; do
  verifica "$f eseguibile" [ -x "$usr/$f" ]
done
for f in share/applications/quintaria.desktop share/icons/hicolor/scalable/apps/quintaria.svg \
         share/icons/hicolor/48x48/apps/quintaria.png share/icons/hicolor/256x256/apps/quintaria.png \
         share/man/man1/quintaria-cli.1.gz share/man/man1/quintaria.1.gz share/man/man1/zuntek.1.gz \
         share/quintaria/metodi.html share/quintaria/storico.txt share/quintaria/Indirizzo.ini \
         share/quintaria/GiorniEstrazione.ini share/quintaria/Aggiornamento.ini share/quintaria/Quote.ini \
         share/metainfo/it.quintaria.quintaria.metainfo.xml \
         share/doc/quintaria/copyright share/doc/quintaria/changelog.gz; do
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

# The AppStream description: valid, and naming the desktop entry the package holds.
metainfo="$usr/share/metainfo/it.quintaria.quintaria.metainfo.xml"
verifica "appstreamcli validate" appstreamcli validate --no-net "$metainfo"
lanciabile="$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")"
verifica "la voce del menu nominata dalla descrizione AppStream" [ -f "$usr/share/applications/$lanciabile" ]

# Debian's own checks of the package: no error. Warnings are shown; those kept are
# explained where the package is made.
stato=0
lintian --fail-on error --no-tag-display-limit "$deb" >"$tmp/lintian.txt" 2>&1 || stato=$?
grep -E '^[EW]: ' "$tmp/lintian.txt" || true
verifica "lintian senza errori (stato $stato)" [ "$stato" -eq 0 ]

# Built as Debian builds: every program with the compiler's and the linker's protections.
# The code is compiled with -fcf-protection, but Debian 12's C start files (Scrt1.o, crti.o)
# carry no CET marking, so the linker cannot mark any program of this system: that check is
# left out. Stack clash probes show only in functions with a large or variable frame, which
# hardening-check may not find ("unknown").
echo "== Protezioni"
for programma in quintaria quintaria-cli zuntek; do
  stato=0
  hardening-check --nocfprotection "$usr/bin/$programma" >"$tmp/protezioni.txt" 2>&1 || stato=$?
  sed 's/^/  /' "$tmp/protezioni.txt"
  verifica "hardening-check $programma (stato $stato)" [ "$stato" -eq 0 ]
  for voce in "Position Independent Executable: yes" "Stack protected: yes" \
              "Fortify Source functions: yes" "Read-only relocations: yes" \
              "Immediate binding: yes" "Stack clash protection: \(yes\|unknown\)"; do
    verifica "$programma: $voce" grep -q "$voce" "$tmp/protezioni.txt"
  done
done

# The manual pages: render without a warning, name every command, the version option and
# the environment, and the files they name are in the package.
for pagina in quintaria quintaria-cli zuntek; do
  man_errori="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$pagina.1.gz" 2>&1 >"$tmp/man-$pagina.txt")"
  verifica "pagina di manuale di $pagina senza avvisi: $man_errori" [ -z "$man_errori" ]
  verifica "pagina di manuale di $pagina con il nome" grep -q "$pagina" "$tmp/man-$pagina.txt"
  verifica "pagina di manuale di $pagina con --version" grep -q -- "--version" "$tmp/man-$pagina.txt"
  verifica "pagina di manuale di $pagina con l'ambiente" grep -q "^AMBIENTE" "$tmp/man-$pagina.txt"
  for f in $(grep -o '/usr/share/quintaria/[A-Za-z.]*[a-z]' "$tmp/man-$pagina.txt" | sort -u); do
    verifica "$f nominato dal manuale di $pagina" [ -f "$radice$f" ]
  done
done
for comando in $("$usr/bin/quintaria-cli" aiuto | sed -n 's/^  quintaria-cli \([a-z]\+\).*/\1/p'); do
  verifica "il manuale di quintaria-cli descrive $comando" grep -q "quintaria-cli $comando" "$tmp/man-quintaria-cli.txt"
done

# The programs run from the unpacked root, on a HOME of their own: no setting of the
# machine reaches them.
mkdir -m 700 "$tmp/run"
ambiente=(env -i PATH=/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$tmp/run"
          QUINTARIA_PASSWORD="${QUINTARIA_PASSWORD:-mandolinoverde}")
# A sanitized build keeps its options (the suppressions of the system libraries' leaks).
for v in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [ -n "${!v:-}" ] && ambiente+=("$v=${!v}")
done
ultima_riga="$(tail -n 1 "$storico")"
ultima="$(cut -c9-10 <<<"$ultima_riga")/$(cut -c6-7 <<<"$ultima_riga")/$(cut -c1-4 <<<"$ultima_riga")"
estrazioni_storico="$(cut -f1 "$storico" | sort -u | wc -l)"

echo "== Riga di comando"
casa="$tmp/casa-cli"
mkdir -p "$casa"
cartella="$casa/.local/share/quintaria"
# No folder named: the one the installed window uses.
"${ambiente[@]}" HOME="$casa" "$usr/bin/quintaria-cli" importa >"$tmp/importa.txt"
cat "$tmp/importa.txt"
verifica "importa dall'archivio installato" grep -qF "incluso: $usr/share/quintaria/storico.txt" "$tmp/importa.txt"
verifica "tutte le estrazioni importate" grep -q "^$estrazioni_storico estrazioni aggiunte" "$tmp/importa.txt"
verifica "archivio nella cartella della finestra" [ -s "$cartella/ESTRATTI.db" ]
"${ambiente[@]}" HOME="$casa" "$usr/bin/quintaria-cli" estrazioni >"$tmp/estrazioni.txt"
verifica "estrazioni risponde" [ "$(wc -l <"$tmp/estrazioni.txt")" -gt 900 ]
head -n 2 "$tmp/estrazioni.txt"
stato=0
"${ambiente[@]}" HOME="$casa" "$usr/bin/quintaria-cli" elabora --metodo 1 --prima Bari --seconda Nessuna \
  >"$tmp/elabora.txt" 2>&1 || stato=$?
verifica "elabora senza --cartella (stato $stato)" [ "$stato" -eq 0 ]
verifica "elabora scrive le previsioni" [ -s "$tmp/elabora.txt" ]
verifica "nessun file copiato nella cartella" [ -z "$(ls "$cartella" | grep -v '^ESTRATTI')" ]

# The calendar shipped in the package ticks Friday: after a Thursday the proposal is the
# Friday, until the player's folder has a calendar of its own.
giovedi=""
while read -r d; do
  [ "$(date -d "${d//\//-}" +%u)" = 4 ] && giovedi="$d"
done < <(cut -f1 "$storico" | uniq | tail -n 30)
awk -F'\t' -v g="$giovedi" '$1 <= g' "$storico" >"$tmp/fino-al-giovedi.txt"
venerdi="$(date -d "${giovedi//\//-} + 1 day" +%d/%m/%Y)"
cartella_giovedi="$tmp/giovedi"
"${ambiente[@]}" HOME="$casa" QUINTARIA_DIR="$cartella_giovedi" "$usr/bin/quintaria-cli" importa \
  "$tmp/fino-al-giovedi.txt" >/dev/null
proposta="$("${ambiente[@]}" HOME="$casa" QUINTARIA_DIR="$cartella_giovedi" "$usr/bin/quintaria-cli" proposta | cut -f1)"
verifica "dopo giovedì $giovedi si propone venerdì $venerdi (non $proposta)" [ "$proposta" = "$venerdi" ]
# The administrator's calendar in /etc/xdg/quintaria (here through XDG_CONFIG_DIRS) goes
# before the shipped one.
mkdir -p "$tmp/etc-xdg/quintaria"
printf '[Giorni]\nSabato=1\n' >"$tmp/etc-xdg/quintaria/GiorniEstrazione.ini"
sabato="$(date -d "${giovedi//\//-} + 2 day" +%d/%m/%Y)"
proposta="$("${ambiente[@]}" HOME="$casa" XDG_CONFIG_DIRS="$tmp/etc-xdg" QUINTARIA_DIR="$cartella_giovedi" \
  "$usr/bin/quintaria-cli" proposta | cut -f1)"
verifica "col calendario dell'amministratore si propone sabato $sabato (non $proposta)" [ "$proposta" = "$sabato" ]

# Without HOME the home is the one of the password database, never the folder the program
# starts in: the command names the archive there (and writes nothing, the archive missing).
# A user the database does not know either is told so in Italian, by all three programs;
# a relative HOME or XDG_DATA_HOME counts for nothing.
senza_casa="$tmp/senza-casa"
mkdir -m 1777 "$senza_casa"
casa_utente="$(getent passwd "$(id -u)" | cut -d: -f6)"
stato=0
(cd "$senza_casa" && "${ambiente[@]}" "$usr/bin/quintaria-cli" proposta >"$tmp/uscita.txt" 2>&1) || stato=$?
verifica "senza HOME la cartella della casa di $(id -un): $(cat "$tmp/uscita.txt")" \
  grep -qF "$casa_utente/.local/share/quintaria" "$tmp/uscita.txt"
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  ignoto=54321
  while getent passwd "$ignoto" >/dev/null; do ignoto=$((ignoto + 1)); done
  chmod a+x "$tmp"
  for programma in quintaria-cli quintaria zuntek; do
    argomenti=()
    [ "$programma" = quintaria-cli ] && argomenti=(proposta)
    stato=0
    (cd "$senza_casa" && "${ambiente[@]}" QT_QPA_PLATFORM=offscreen HOME=casa XDG_DATA_HOME=dati \
       setpriv --reuid="$ignoto" --regid="$ignoto" --clear-groups "$usr/bin/$programma" "${argomenti[@]}" \
       >"$tmp/uscita.txt" 2>&1) || stato=$?
    verifica "$programma senza HOME né utente: errore (non $stato)" [ "$stato" -ne 0 ]
    verifica "$programma senza HOME né utente lo dice: $(cat "$tmp/uscita.txt")" \
      grep -qi "la cartella dell'utente non è nota" "$tmp/uscita.txt"
  done
  chmod 700 "$tmp"
fi
verifica "nulla creato nella cartella di avvio" [ -z "$(ls -A "$senza_casa")" ]

# Without a screen: --help and --version answer, the windows say why they cannot open.
for programma in quintaria zuntek quintaria-cli; do
  for opzione in --help --version -v; do
    stato=0
    "${ambiente[@]}" HOME="$casa" "$usr/bin/$programma" "$opzione" >"$tmp/uscita.txt" 2>&1 || stato=$?
    verifica "$programma $opzione senza schermo (stato $stato)" [ "$stato" -eq 0 ]
  done
done
for programma in quintaria zuntek; do
  stato=0
  "${ambiente[@]}" HOME="$casa" "$usr/bin/$programma" >"$tmp/uscita.txt" 2>&1 || stato=$?
  verifica "$programma senza schermo: stato 1 (non $stato)" [ "$stato" -eq 1 ]
  verifica "$programma senza schermo lo dice" grep -q "nessuno schermo grafico" "$tmp/uscita.txt"
done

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
# The shipped files are read where they are installed: F1 and "Copia e Incolla Estrazione"
# find them, and nothing is copied into the player's folder.
verifica "comandi provati" grep -qx "comandi: guida, copia e incolla" "$esito"
verifica "F1 trova la guida installata" grep -qF "$usr/share/quintaria/metodi.html" "$tmp/finestra.log"
# Offline it stops before reading the address; online the page it could not open is named.
indirizzo="$(sed -n 's/^Indirizzo=//p' "$usr/share/quintaria/Indirizzo.ini" | tr -d '\r')"
verifica "Copia e Incolla trova l'indirizzo installato" \
  grep -qF -e "$indirizzo" -e "non è collegato ad Internet" "$tmp/finestra.log"
verifica "nessun file copiato nella cartella dell'utente" [ -z "$(ls "$dati" | grep -v '^ESTRATTI\|^Quintaria\.ini$\|^Quintaria\.lock$')" ]
[ "$errori" -eq 0 ] || cat "$tmp/finestra.log" >&2

echo "== Una copia alla volta"
"${ambiente[@]}" HOME="$casa" QT_QPA_PLATFORM=offscreen "$usr/bin/quintaria" >"$tmp/prima.log" 2>&1 &
prima=$!
# The first copy holds the folder once its socket is in the folder.
for _ in $(seq 1 60); do
  [ -n "$(find "$dati" -maxdepth 1 -name 'quintaria-*.finestra' -type s)" ] && break
  sleep 0.5
done
verifica "il primo avvio ascolta nella sua cartella" \
  [ -n "$(find "$dati" -maxdepth 1 -name 'quintaria-*.finestra' -type s)" ]
stato=0
"${ambiente[@]}" HOME="$casa" QT_QPA_PLATFORM=offscreen timeout 60 "$usr/bin/quintaria" \
  >"$tmp/seconda.log" 2>&1 || stato=$?
verifica "il secondo avvio termina da sé (stato $stato)" [ "$stato" -eq 0 ]
verifica "il secondo avvio dice che è già aperta" grep -q "già aperta" "$tmp/seconda.log"
cat "$tmp/seconda.log"
verifica "il primo è ancora aperto" kill -0 "$prima"
kill "$prima" 2>/dev/null || true
wait "$prima" 2>/dev/null || true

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
