#!/usr/bin/env bash
# Installs what PelvorPOS 360 needs to build, test and run on Debian 12.
# Idempotent: it asks dpkg what is already there and calls apt-get only for
# the packages that are missing, so a second run costs a few seconds.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev libqt6sql6-sqlite qt6-charts-dev qt6-multimedia-dev
  qt6-svg-dev qt6-pdf-dev qt6-translations-l10n qt6-image-formats-plugins
  libgl-dev libqt6opengl6-dev
  libxlsxwriter-dev libzip-dev libicu-dev libsodium-dev libspdlog-dev
  libcups2-dev cups-daemon cups-client libbenchmark-dev
  poppler-utils fonts-noto-color-emoji fonts-dejavu-core fonts-liberation2
  xvfb xauth sqlite3 libsqlite3-dev postgresql python3-openpyxl locales libxcb1-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Node.js brings npm for the icon sets; some machines ship it outside Debian.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

# Another install (unattended upgrades, a software centre) may hold the
# package manager's lock: wait for it, up to five minutes, instead of failing.
apt_attendre() {
  local limite=$((SECONDS + 300)) sortie
  while :; do
    if sortie="$($SUDO apt-get -o DPkg::Lock::Timeout=60 "$@" 2>&1)"; then
      [ -n "$sortie" ] && printf '%s\n' "$sortie"
      return 0
    fi
    if ! grep -qi "lock" <<<"$sortie" || [ "$SECONDS" -ge "$limite" ]; then
      printf '%s\n' "$sortie" >&2
      return 1
    fi
    echo "Le gestionnaire de paquets est occupé par une autre installation ; nouvel essai dans 10 s..."
    sleep 10
  done
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installation des paquets manquants : ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  apt_attendre update -qq
  apt_attendre install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number-field tests also run under the French system locale.
if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO localedef -i fr_FR -f UTF-8 fr_FR.UTF-8
fi

# Icon sets (Font Awesome 5 and 6 Free, Material Design Icons), pinned by the
# lock file. Installed once; the build copies the SVGs it needs.
if [ ! -f "$here/node_modules/.pelvor-icons-ok" ] || \
   [ "$here/package-lock.json" -nt "$here/node_modules/.pelvor-icons-ok" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
  touch "$here/node_modules/.pelvor-icons-ok"
fi
