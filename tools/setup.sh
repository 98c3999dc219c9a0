#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, when any is missing.
# With --game only what building and running the game needs (no test, benchmark or fuzzing
# libraries, no clang).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev zlib1g-dev libpng-dev libjpeg-dev libvorbisidec-dev libxmp-dev libboost-dev vorbis-tools
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  librsvg2-bin sox fonts-liberation2 findutils
)
if [ "${1:-}" != "--game" ]; then
  packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev clang libclang-rt-14-dev)
  # The game on a private X server: the server, a window manager, and the tools that look at it.
  packages+=(xvfb openbox x11-utils x11-apps)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
