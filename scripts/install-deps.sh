#!/usr/bin/env bash
# Installs the Debian packages that building and running Vantoro need; with --test also those of
# building and running every test and benchmark, with --package those of building and checking the
# Debian package (the package check of scripts/fresh-debian.sh runs it inside the fresh system).
# --fresh alone names the packages of the machine that runs scripts/fresh-debian.sh, which builds
# nothing itself. Only missing packages are installed, so a second run costs one dpkg query and
# nothing else.
#   --list   prints the packages, one a line, and installs nothing (for a user without sudo)
#   --check  installs nothing and fails when a package is missing
set -euo pipefail

test=false
debian_package=false
fresh=false
action=install
for argument in "$@"; do
    case "$argument" in
        --test) test=true ;;
        --package) debian_package=true ;;
        --fresh) fresh=true ;;
        --list) action=list ;;
        --check) action=check ;;
        *) echo "usage: $0 [--test] [--package | --fresh] [--list | --check]" >&2 && exit 2 ;;
    esac
done
if $fresh && ($test || $debian_package); then
    echo "$0: --fresh names the checker's packages alone, not with --test or --package" >&2
    exit 2
fi

packages=(
    # build
    build-essential cmake ninja-build pkg-config
    # libraries
    qt6-base-dev libjpeg62-turbo-dev libpng-dev libgif-dev libtiff-dev zlib1g-dev libicu-dev
    libxss-dev libexif-dev liblcms2-dev
    # the window's font
    fonts-liberation2
)
if $test; then
    # tests and benchmarks
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev)
    # a font that forms ligatures, for the list box's widest-entry test
    packages+=(fonts-dejavu-core)
    # reference programs the benchmarks compare against
    packages+=(libjpeg-turbo-progs imagemagick hyperfine netpbm)
    # the photo view's check that no byte nobody wrote reaches what it shows
    packages+=(valgrind)
    # the layout check the test command starts with
    packages+=(clang-format git)
    # the desktop suite: a private X server, a window manager, input through XTest, monitors
    # through RandR, a private session bus, and a session bus autolaunched through X11 as on a
    # plain X session; xauth for xvfb-run, the xvfb package's way of giving any command a screen
    # of its own
    packages+=(xvfb xauth openbox libxtst-dev x11-xserver-utils dbus-daemon dbus-x11)
    # the sources of the locales (and the system's translated messages) the desktop suite compiles
    # a legacy-encoding locale from
    packages+=(locales)
fi
if $debian_package; then
    # the package's build and its checks
    packages+=(dpkg-dev debhelper lintian appstream)
fi
if $fresh; then
    # the fresh systems and the clone put into them
    packages=(debootstrap git)
fi

if [[ $action == list ]]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

# One query for all: a package dpkg does not know is not printed at all.
declare -A installed=()
while read -r package status; do
    [[ "$status" == "install ok installed" ]] && installed[$package]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
    [[ -n "${installed[$package]:-}" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
[[ $action == check ]] && exit 1

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
