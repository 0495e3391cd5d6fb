#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vantoro need.
# Only missing packages are installed, so a second run costs a dpkg query and nothing else.
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build pkg-config
    # libraries
    qt6-base-dev libjpeg62-turbo-dev libpng-dev libgif-dev libtiff-dev zlib1g-dev libicu-dev
    libxss-dev libexif-dev liblcms2-dev
    # the window's font
    fonts-liberation2
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
)
if [[ "${1:-}" == "--test" ]]; then
    # reference programs the benchmarks compare against
    packages+=(libjpeg-turbo-progs imagemagick hyperfine netpbm)
    # the photo view's check that no byte nobody wrote reaches what it shows
    packages+=(valgrind)
    # the layout check the test command starts with
    packages+=(clang-format git)
    # the desktop suite: a private X server, a window manager, input through XTest, monitors
    # through RandR, a private session bus, and a session bus autolaunched through X11 as on a
    # plain X session
    packages+=(xvfb openbox libxtst-dev x11-xserver-utils dbus-daemon dbus-x11)
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
