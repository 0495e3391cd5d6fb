#!/usr/bin/env bash
# Builds the Debian package from a clean clone of this repository's current commit, as a packager
# does (dpkg-buildpackage), checks it with lintian and its software-centre description with
# appstreamcli, then proves it on a fresh Debian 12 (scripts/fresh-debian.sh package-user): installed
# with apt, its files in place, and the installed program run by an ordinary user, whose settings
# land in the user's own file. Run as root from the repository; it installs what it needs
# (scripts/install-deps.sh --package). The package and the build's log are left in FOLDER
# (default: a new folder in /var/tmp), which it names at the end.
#
#   scripts/debian-package.sh [--into FOLDER]
set -euo pipefail

into=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --into) into=$2 && shift ;;
        *) echo "usage: $0 [--into FOLDER]" >&2 && exit 2 ;;
    esac
    shift
done
[[ $(id -u) -eq 0 ]] || { echo "$0 needs root (the fresh Debian's chroot)" >&2 && exit 1; }

repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
log() { echo "[debian-package $(date +%H:%M:%S)] $*"; }
began=$SECONDS

"$repo/scripts/install-deps.sh" --package
[[ -n "$into" ]] || into=$(mktemp -d /var/tmp/vantoro-package.XXXXXX)
mkdir -p "$into"
rm -rf "$into/vantoro"
git clone -q "$repo" "$into/vantoro"
git -C "$into/vantoro" checkout -q --detach "$commit"
version=$(dpkg-parsechangelog -l "$into/vantoro/debian/changelog" -S Version)
deb="$into/vantoro_${version}_$(dpkg --print-architecture).deb"

log "building $(basename "$deb") from a clean clone of $commit"
start=$SECONDS
if ! (cd "$into/vantoro" && dpkg-buildpackage -us -uc -b) >"$into/build.log" 2>&1; then
    tail -n 40 "$into/build.log"
    log "FAILED: dpkg-buildpackage (log: $into/build.log)"
    exit 1
fi
log "timing: dpkg-buildpackage: $((SECONDS - start)) s"

log "the package's files"
dpkg-deb --contents "$deb" | awk '{print $6, $7, $8}'

log "lintian"
# Errors fail the check; warnings and notes are shown.
lintian --display-info "$deb" 2>&1 | grep -v 'running with root privileges' >"$into/lintian.log" || true
cat "$into/lintian.log"
if grep -q '^E:' "$into/lintian.log"; then
    log "FAILED: lintian reports errors"
    exit 1
fi
log "lintian: $(grep -c '^[EWIP]:' "$into/lintian.log" || true) tags, none an error"

log "appstreamcli validate"
metainfo=$(mktemp -d)
dpkg-deb --extract "$deb" "$metainfo"
# --no-net: the addresses it names (home page, screenshot) are not fetched; a build machine may have
# no way out, and their being online is the web site's business, not the package's.
if ! appstreamcli validate --no-net "$metainfo"/usr/share/metainfo/*.metainfo.xml; then
    rm -rf "$metainfo"
    log "FAILED: appstreamcli validate"
    exit 1
fi
rm -rf "$metainfo"

log "installing it on a fresh Debian 12"
"$repo/scripts/fresh-debian.sh" --deb "$deb" package-user
log "passed: $deb"
log "timing: whole check: $((SECONDS - began)) s"
