#!/usr/bin/env bash
# Installs every package the build, the tests and the benchmarks need, in one apt-get call.
# Idempotent: when everything is present it prints nothing and returns at once.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config make ccache
  libxml2-dev libxml2-utils libzip-dev zipcmp zipmerge ziptool unzip
  libyaml-cpp-dev nlohmann-json3-dev libcurl4-openssl-dev libpcre2-dev libicu-dev
  tcl8.6-dev tk8.6-dev tkdnd libgraphicsmagick++1-dev
  xdg-utils  # the window opens folders and addresses with the desktop's xdg-open
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth imagemagick fonts-noto-core fonts-noto-cjk
  openssl  # the window's network tests make a certificate for their loopback HTTPS server
  libreoffice-writer-nogui python3-docx poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}" >/dev/null
