#!/usr/bin/env bash
# Installs the Debian packages a need calls for, in one apt-get call:
#   install-deps.sh run    building and running the program, its window and the sample generator (make run)
#   install-deps.sh        (or "test") all of that, and what the tests and benchmarks need besides (make test)
# Idempotent: when everything is present it prints nothing and returns at once.
set -euo pipefail

RUN_PACKAGES=(
  cmake ninja-build g++ pkg-config make ccache
  libxml2-dev libzip-dev zipcmp zipmerge ziptool
  libyaml-cpp-dev nlohmann-json3-dev libcurl4-openssl-dev libpcre2-dev libicu-dev
  tcl8.6-dev tk8.6-dev tkdnd libgraphicsmagick++1-dev
  xdg-utils  # the window opens folders and addresses with the desktop's xdg-open
  fonts-noto-core fonts-noto-cjk  # the window's English and Chinese texts
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libxml2-utils unzip
  xvfb xauth imagemagick
  openssl  # the window's network tests make a certificate for their loopback HTTPS server
  libreoffice-writer-nogui python3-docx python3-lxml poppler-utils  # LibreOffice prints the corpus papers for never-worse
)

case "${1:-test}" in
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  test) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) echo "usage: install-deps.sh [run|test]" >&2; exit 2 ;;
esac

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
