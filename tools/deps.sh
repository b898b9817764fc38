#!/usr/bin/env bash
# Installs the Debian 12 packages The Cantrix needs, when any is missing.
#   tools/deps.sh run    what building and running the program needs
#   tools/deps.sh test   that, and what the tests need
set -euo pipefail

run_packages=(
  g++ cmake make pkg-config
  qt6-base-dev libjpeg62-turbo-dev libx11-dev libfontconfig-dev
  libfluidsynth-dev libasound2-dev    # melodies and the system volume
  libasound2-plugins timgm6mb-soundfont pulseaudio
  fonts-dejavu-core fonts-liberation2
)
test_packages=(
  libgtest-dev
  clang                               # libFuzzer targets
  xvfb xauth openbox xdotool x11-utils  # the real X server for end-to-end tests
  imagemagick python3 python3-pil     # screenshots and their checks
  python3-mido midicsv                # independent MIDI readers
  pulseaudio-utils sox fluidsynth     # recording and measuring the sound made
  cups cups-filters printer-driver-cups-pdf poppler-utils  # printing to a PDF printer
  xclip                               # the X clipboard
  libreoffice-writer-nogui pandoc     # independent RTF readers
  python3-xlib dbus-daemon python3-dbus python3-gi  # stand-in players: an X window and MPRIS
  playerctl                           # the desktop's controller of MPRIS players
  weston xwayland qt6-wayland         # a Wayland session: headless compositor with XWayland
  at-spi2-core gir1.2-atspi-2.0 python3-pyatspi  # the accessibility bus and readers of it
  dpkg-dev file desktop-file-utils appstream lintian  # the Debian package and its checks
)

case "${1:-run}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${sudo[@]}" apt-get update
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
