#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need, when
# missing; arguments name more packages (CI's own tools).
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-charts-dev libqt6opengl6-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libxlsxwriter-dev libminizip-dev libfreexl-dev libshp-dev libopencc-dev
  libsodium-dev libsqlite3-dev libpq-dev libcanberra-dev libjpeg-dev zlib1g-dev libicu-dev icu-devtools rime-data-wubi
  fonts-wqy-microhei poppler-utils python3-openpyxl python3-dbfread qt6-translations-l10n
  # the calculator the query windows start (xcalc) and the tool that brings it to the front
  x11-apps xdotool
  qt6-tools-dev qt6-documentation-tools libqt6help6
  # the older desktop database files the data upgrade reads (libmdb); the
  # tests write theirs with a script of python3, and mdb-tables / mdb-export
  # show what such a file holds
  libmdb3 mdbtools-dev mdbtools python3
  postgresql
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  SUDO="sudo"
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
