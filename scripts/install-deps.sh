#!/bin/sh
# Installs the Debian packages the build, the game and the tests need.
# Idempotent: packages already present are skipped; apt-get update runs once, only when something is missing.
set -eu

PACKAGES="
cmake ninja-build g++ make pkg-config
libgtest-dev libgmock-dev libbenchmark-dev
libsdl2-dev libgl-dev libgl1-mesa-dri
libopenal-dev libopenal1
libfluidsynth-dev timgm6mb-soundfont
libmpg123-dev
libpng-dev libjpeg-dev zlib1g-dev
libfreetype-dev libfontconfig-dev fonts-ipafont-gothic fonts-konatu fonts-dejavu-core fonts-dejavu-extra
libenet-dev libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev libpq-dev postgresql
lame
vde2 nftables iproute2
"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing="$missing $p"
  fi
done

[ -n "$missing" ] || exit 0

if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "installing:$missing"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
