#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those not
# installed yet, with a single 'apt-get update' before the first install.
# Extra package names given as arguments are installed too (fuzz/run.sh).
set -euo pipefail
PACKAGES=(cmake g++ make pkg-config libgtest-dev libsdl2-dev libpng-dev zlib1g-dev
          console-setup-linux xvfb xauth freedoom chocolate-doom zdbsp "$@")
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
