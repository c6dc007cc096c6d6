#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: it asks apt only for
# what is missing, and runs `apt-get update` at most once.
set -euo pipefail

PACKAGES=(
  # build and test
  cmake ninja-build ccache pkg-config g++ make
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev openssl libssl-dev
  # windowed runs in tests: an X server, real X events and window captures
  xvfb xdotool imagemagick
  # managed runtime
  mono-runtime mono-mcs libmono-2.0-dev libmonoboehm-2.0-dev
  # engine
  zlib1g-dev libpng-dev lzma-dev libsparsehash-dev
  # platform layers
  libegl-dev libgles-dev libgl1-mesa-dri libsdl2-dev libbullet-dev libcurl4-openssl-dev
  # audio: MPEG clips; lame encodes the MPEG test fixtures at build time
  libmpg123-dev lame
  # shader language
  flex bison
  # the built-in font, rasterised by the data writer only
  libfreetype-dev fonts-dejavu-core
  # the game's spoken cues, rendered by the data build only
  espeak-ng
  # networking kit benchmark anchor (bench/ only)
  libenet-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
