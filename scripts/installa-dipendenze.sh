#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Skips the work when everything is already there, so it is cheap to call every time.
set -euo pipefail

PACCHETTI=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev
  libsqlcipher-dev
  libquazip1-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth imagemagick xdotool fonts-dejavu-core
  openssl
  dpkg-dev fakeroot file desktop-file-utils librsvg2-bin man-db appstream lintian devscripts
  qt6-translations-l10n
  fonts-liberation2 poppler-utils
)

mancanti=()
for p in "${PACCHETTI[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    mancanti+=("$p")
  fi
done

if [ ${#mancanti[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${mancanti[@]}"
