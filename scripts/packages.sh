#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demonstration
# program need, when any of them is missing.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev libfontconfig1-dev libpng-dev zlib1g-dev
  libx11-dev libxft-dev fonts-dejavu-core libcairo2-dev libjpeg62-turbo-dev libgif-dev libtiff-dev libcurl4-gnutls-dev
  libsqlite3-dev
)
if [ "${1:-}" = "--tests" ]; then
  PACKAGES+=(
    libxml2-utils proj-bin libproj-dev proj-data
    geographiclib-tools libgeographiclib-dev libgdal32 libgdal-dev gdal-bin libgeos-dev
    xvfb xdotool imagemagick x11-utils locales pngcheck libreoffice-draw-nogui
    python3-nmea2 gpsd gpsd-clients crudini python3-numpy python3-scipy python3-shapely
    tshark curl hyperfine python3-dbfread libboost-graph-dev python3-networkx bc python3 emf2svg librsvg2-bin python3-pil
    cgi-mapserver mapserver-bin libtiff-tools libtiff-dev geotiff-bin python3-gdal
    fontconfig sqlite3 binutils libc-bin libgssapi-krb5-2 gss-ntlmssp clang-14 libclang-rt-14-dev llvm-14
  )
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
