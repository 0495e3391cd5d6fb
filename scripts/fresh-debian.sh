#!/usr/bin/env bash
# Proves the run and the test command, and the Debian package, on a fresh Debian as a new user has
# it: a minimal debootstrap system of the release named by --release (13 unless told, 12 the one
# before), with git, sudo and the archive's certificates, nothing more. Each check gets a system of
# its own, a clone of this repository's current commit in it, and runs one command:
#   run-root   scripts/run.sh as root, on a virtual screen (xvfb-run); passes once the program's
#              window is on the screen and the program still runs a few seconds later
#   run-user   the same as an ordinary user who may use sudo
#   test-root  scripts/test.sh as root, then the desktop suite once more per --desktop-runs
#   test-user  the same as the ordinary user, after the run command in the same clone
#   package    the Debian package built as a packager does, on the release it is for: the ordinary
#              user installs the build's packages (scripts/install-deps.sh --package) and runs
#              dpkg-buildpackage in the clone, then lintian (an error fails) and appstreamcli
#              validate on the result; the package and the logs are copied out into --out FOLDER
#              (default: a new folder in the --into folder), and the package-user check follows
#              on a second fresh system
#   package-user  the Debian package given by --deb (built on the same release) installed with apt,
#              its files checked, and the installed program started as its menu entry does, by the
#              ordinary user and then by root, under a window manager on a virtual screen: its
#              window opens, a setting changed in it lands in the own settings file of whom runs
#              it, and nothing under /usr changed while it ran
# With no check named, the first four run. Needs root, debootstrap and access to Debian's archive.
#
#   scripts/fresh-debian.sh [--release 12|13] [--into FOLDER] [--keep] [--desktop-runs N]
#                           [--deb FILE] [--out FOLDER] [CHECK...]
#
# The archive is the one this machine's apt uses: the first source of Debian's main archive in its
# apt sources (not the security archive, not a third party's). The debootstrap base of each release
# is made once and kept in ~/.cache/vantoro-fresh/CODENAME (VANTORO_FRESH_CACHE for the folder
# above); every check starts from a copy of it. Downloaded packages are kept there too, to save the
# network, but each system installs them afresh. The systems are made in FOLDER (default /var/tmp)
# and removed afterwards unless --keep is given.
set -euo pipefail

usage="usage: $0 [--release 12|13] [--into FOLDER] [--keep] [--desktop-runs N] [--deb FILE] \
[--out FOLDER] [CHECK...]"
release=13
into=/var/tmp
keep=false
desktop_runs=0
deb=""
out=""
checks=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --release) release=$2 && shift ;;
        --into) into=$2 && shift ;;
        --keep) keep=true ;;
        --desktop-runs) desktop_runs=$2 && shift ;;
        --deb) deb=$(realpath "$2") && shift ;;
        --out) out=$(realpath -m "$2") && shift ;;
        run-root | run-user | test-root | test-user | package | package-user) checks+=("$1") ;;
        *) echo "$usage" >&2 && exit 2 ;;
    esac
    shift
done
[[ ${#checks[@]} -gt 0 ]] || checks=(run-root run-user test-root test-user)
if [[ " ${checks[*]} " == *" package-user "* && ! -f "$deb" ]]; then
    echo "$0: package-user needs the package: --deb FILE" >&2 && exit 2
fi
declare -A codenames=([12]=bookworm [13]=trixie)
codename=${codenames[$release]:-}
[[ -n $codename ]] || { echo "$0: --release is 12 or 13" >&2 && exit 2; }

[[ $(id -u) -eq 0 ]] || { echo "$0 needs root (debootstrap, chroot, mounts)" >&2 && exit 1; }
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
"$repo/scripts/install-deps.sh" --fresh

# The deb sources of this machine's apt, one line each source and suite: URI, suite and components,
# tab-separated, in the order apt reads them (its sources.list, then the files of sources.list.d by
# name), from both the one-line and the deb822 format.
apt_sources() {
    local sourcelist=/etc/apt/sources.list sourceparts=/etc/apt/sources.list.d file
    if command -v apt-config >/dev/null; then
        eval "$(apt-config shell sourcelist Dir::Etc::sourcelist/f \
            sourceparts Dir::Etc::sourceparts/d)"
    fi
    for file in "$sourcelist" "${sourceparts%/}"/*; do
        [[ -f $file && -r $file ]] || continue
        case "$file" in
            *.list)
                awk '{ sub(/#.*/, "") }
                     $1 == "deb" {
                         line = $0
                         sub(/^[ \t]*deb[ \t]+/, "", line)
                         sub(/^\[[^]]*\][ \t]*/, "", line)
                         n = split(line, word, /[ \t]+/)
                         components = ""
                         for (i = 3; i <= n; ++i) components = components " " word[i]
                         if (n >= 2) print word[1] "\t" word[2] "\t" components
                     }' "$file" ;;
            *.sources)
                awk 'function flush(  i, j, n, m, uri, suite) {
                         off = "^ *(no|false|off|without|disable|0) *$"
                         if (field["types"] ~ /(^| )deb( |$)/ && field["enabled"] !~ off) {
                             n = split(field["uris"], uri, /[ \t]+/)
                             m = split(field["suites"], suite, /[ \t]+/)
                             for (i = 1; i <= n; ++i)
                                 for (j = 1; j <= m; ++j)
                                     if (uri[i] != "" && suite[j] != "")
                                         print uri[i] "\t" suite[j] "\t " field["components"]
                         }
                         split("", field)
                         key = ""
                     }
                     /^[ \t]*#/ { next }
                     /^[ \t]*$/ { flush(); next }
                     /^[ \t]/ { if (key != "") field[key] = field[key] " " $0; next }
                     {
                         key = tolower($0)
                         sub(/:.*/, "", key)
                         value = $0
                         sub(/^[^:]*:[ \t]*/, "", value)
                         field[key] = (key == "enabled") ? tolower(value) : value
                     }
                     END { flush() }' "$file" ;;
        esac
    done
}

# The address of Debian's main archive as this machine's apt has it: the first deb source with the
# main component whose suite is a Debian release (bookworm, trixie-updates, stable, ... or this
# machine's own codename), which is not the security archive. Third parties' sources name a suite
# of their own (nodistro, cloud-sdk-bookworm) and are passed over.
debian_suites=" buster bullseye bookworm trixie forky duke sid stable oldstable oldoldstable testing
    unstable "
find_mirror() {
    local host_codename="" uri suite components
    # shellcheck disable=SC1091
    [[ -r /etc/os-release ]] && host_codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    while IFS=$'\t' read -r uri suite components; do
        uri=${uri%/}
        [[ $uri =~ ^(https?|ftp|file):// && $uri != *-security ]] || continue
        [[ $suite != *-security && $suite != */updates ]] || continue
        [[ " ${debian_suites//$'\n'/ } $host_codename " == *" ${suite%%-*} "* ]] || continue
        [[ " $components " == *" main "* ]] || continue
        echo "$uri"
        return 0
    done < <(apt_sources)
    return 1
}

if ! mirror=$(find_mirror); then
    echo "$0: found no source of Debian's main archive in this machine's apt sources" \
        "(/etc/apt/sources.list, /etc/apt/sources.list.d/*.list and *.sources): one with the" \
        "component main and a Debian release as its suite, such as $codename or stable" >&2
    exit 1
fi
cache_root=${VANTORO_FRESH_CACHE:-$HOME/.cache/vantoro-fresh}
cache=$cache_root/$codename
user=tester
# The program's window, as its title begins.
window_title='Vantoro v'
# The installed program's menu entry, whose command the package-user check runs.
desktop_entry=/usr/share/applications/vantoro.desktop

log() { echo "[fresh-debian $(date +%H:%M:%S)] $*"; }

# The base of the release, made once. debootstrap writes its apt sources: the release on the mirror.
make_base() {
    if [[ ! -d "$cache/base" ]]; then
        log "making the base system of Debian $release ($codename) from $mirror in $cache/base"
        mkdir -p "$cache"
        rm -rf "$cache/base.partial"
        local start=$SECONDS
        if ! debootstrap --variant=minbase --include=git,ca-certificates,sudo "$codename" \
            "$cache/base.partial" "$mirror" >"$cache/debootstrap.log" 2>&1; then
            tail -n 20 "$cache/debootstrap.log"
            log "FAILED: debootstrap (log: $cache/debootstrap.log)"
            return 1
        fi
        mv "$cache/base.partial" "$cache/base"
        log "timing: base system (debootstrap $codename): $((SECONDS - start)) s"
    fi
    if ! grep -qxF "deb $mirror $codename main" "$cache/base/etc/apt/sources.list"; then
        log "FAILED: the base in $cache/base was made from another archive than $mirror" \
            "($(grep -h '^deb ' "$cache/base/etc/apt/sources.list" | head -n 1)); remove it to" \
            "have it made anew"
        return 1
    fi
}

system=""
cleanup() {
    [[ -n "$system" ]] || return 0
    # Whatever still runs in the system (a test's server, a session bus) holds its mounts.
    local process
    for process in /proc/[0-9]*; do
        [[ "$(readlink "$process/root" 2>/dev/null)" == "$system" ]] &&
            kill -9 "${process#/proc/}" 2>/dev/null
    done
    sleep 1
    umount -R "$system/proc" "$system/sys" "$system/dev" "$system/var/cache/apt/archives" \
        2>/dev/null || true
    if grep -q " $system/" /proc/self/mountinfo; then
        echo "still mounted below $system, left in place" >&2
    elif $keep; then
        log "kept $system"
    else
        rm -rf --one-file-system "$system"
    fi
    system=""
}
trap cleanup EXIT

# A fresh system from the base, with the ordinary user in it.
make_system() {
    system=$(mktemp -d "$into/vantoro-fresh.XXXXXX")
    cp -a "$cache/base/." "$system/"
    chmod 755 "$system"
    cp /etc/resolv.conf "$system/etc/resolv.conf"
    mount -t proc proc "$system/proc"
    mount -t sysfs sysfs "$system/sys"
    mount --rbind /dev "$system/dev"
    mount --make-rslave "$system/dev"
    mkdir -p "$cache/archives/partial"
    mount --bind "$cache/archives" "$system/var/cache/apt/archives"
    chroot "$system" useradd --create-home --shell /bin/bash --groups sudo "$user"
    echo "$user ALL=(ALL) NOPASSWD: ALL" >"$system/etc/sudoers.d/$user"
}

# The clone of the current commit, in the home of whom runs the check.
make_clone() {
    local home=$1
    git clone -q "$repo" "$system$home/vantoro"
    git -C "$system$home/vantoro" checkout -q --detach "$commit"
    chroot "$system" chown -R "$(stat -c %u "$system$home"):$(stat -c %g "$system$home")" \
        "$home/vantoro"
}

# Runs a shell command in the system as root or as the user, with a clean environment and a
# generous time limit: in_system in the clone, in_home in the home.
in_home() {
    local who=$1 command=$2 home=/root
    [[ $who == root ]] || home=/home/$user
    timeout --kill-after=1m 150m chroot "$system" runuser -u "$who" -- \
        env -i HOME="$home" USER="$who" LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c "cd && $command"
}
in_system() {
    in_home "$1" "cd vantoro && $2"
}

# As root in the system, without a terminal to ask on.
as_root() {
    chroot "$system" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
        bash -c "$1"
}

# The run command on a virtual screen: waits until its window is viewable, then a few seconds more,
# and fails when the command ends before. Put into each system as /usr/local/bin/watch-run.
read -r -d '' watch_run <<'WATCH' || true
#!/bin/bash
title=$1
scripts/run.sh >run.log 2>&1 &
launcher=$!
while kill -0 $launcher 2>/dev/null; do
    for id in $(xwininfo -root -tree | grep -F "\"$title" | awk '{print $1}'); do
        if xwininfo -id $id | grep -q 'Map State: IsViewable'; then
            xwininfo -id $id | grep -E 'xwininfo:|Width|Height'
            sleep 5
            if ! kill -0 $launcher 2>/dev/null; then
                echo 'the program ended after its window opened'
                exit 1
            fi
            kill $launcher
            exit 0
        fi
    done
    sleep 2
done
echo 'the run command ended without opening the window:'
tail -n 30 run.log
exit 1
WATCH

# The run command until its window opens, in the system made.
open_window() {
    local who=$1
    # The checker's own screen and window query; the run command installs everything else.
    log "$who: a virtual screen for the check (xvfb, xauth, x11-utils)"
    as_root "apt-get update -qq && apt-get install -y -qq --no-install-recommends \
        xvfb xauth x11-utils >/dev/null"
    echo "$watch_run" >"$system/usr/local/bin/watch-run"
    chmod 755 "$system/usr/local/bin/watch-run"
    log "$who: scripts/run.sh until the window opens"
    local start=$SECONDS
    if ! in_system "$who" "xvfb-run -a watch-run '$window_title'"; then
        log "FAILED: run command as $who"
        return 1
    fi
    log "timing: run command as $who, from nothing to the open window: $((SECONDS - start)) s"
}

# The installed program as its menu entry starts it (the entry's command), under openbox on the
# virtual screen: waits for its window, ticks the option box under the list of photos not yet seen
# (at 16, 384 of the window) through XTest, and waits for the setting in the settings file given.
# Put into the system as /usr/local/bin/watch-installed.
read -r -d '' watch_installed <<'WATCH' || true
#!/bin/bash
title=$1 settings=$2 entry=$3
command=$(sed -n 's/^Exec=//p' "$entry" | head -n 1 | sed -E 's/ *%[fFuUdDnNickvm]//g')
echo "the menu entry's command: $command"
openbox >openbox.log 2>&1 &
sleep 1
eval "$command" >launch.log 2>&1 &
window=""
for _ in $(seq 60); do
    for id in $(xwininfo -root -tree | grep -F "\"$title" | awk '{print $1}'); do
        xwininfo -id "$id" | grep -q 'Map State: IsViewable' && window=$id
    done
    [[ -n $window ]] && break
    sleep 1
done
if [[ -z $window ]]; then
    echo 'the installed program did not open its window:'
    tail -n 30 launch.log
    exit 1
fi
xwininfo -id "$window" | grep -E 'xwininfo:|Width|Height'
sleep 1
xdotool mousemove --window "$window" 16 384 click 1
for _ in $(seq 20); do
    if grep -q '^Not_Viewed_Photos_Enable=1' "$settings" 2>/dev/null; then
        echo "the setting is in $settings:"
        cat "$settings"
        # A new user's first settings come from the launcher's template.
        grep -q '^Zaderjka=5' "$settings" || { echo "no first delay from the template" && exit 1; }
        exit 0
    fi
    sleep 0.5
done
echo "the setting did not reach $settings:"
tail -n 30 launch.log
exit 1
WATCH

# The files the package must install, each checked in the system after apt installed it.
package_files=(
    /usr/bin/vantoro /usr/libexec/vantoro/vantoro
    /usr/share/applications/vantoro.desktop
    /usr/share/metainfo/org.example.vantoro.metainfo.xml
    /usr/share/man/man1/vantoro.1.gz
    /usr/share/vantoro/template/Start_Image.jpg /usr/share/vantoro/template/ReadMe.txt
    /usr/share/vantoro/template/Options.ini
    /usr/share/doc/vantoro/copyright
)
for size in 16 24 32 48 64 96 128 256; do
    package_files+=("/usr/share/icons/hicolor/${size}x${size}/apps/vantoro.png")
done

# The package given installed with apt in a fresh system, its files checked, and the installed
# program run by the user and by root.
package_check() {
    local deb=$1 began=$SECONDS
    make_system
    log "package-user: apt install of $(basename "$deb"), and a window manager, screen and input" \
        "for the check"
    cp "$deb" "$system/tmp/"
    local start=$SECONDS
    if ! as_root "apt-get update -qq && apt-get install -y -qq --no-install-recommends \
        /tmp/$(basename "$deb") xvfb xauth openbox x11-utils xdotool >/dev/null"; then
        log "FAILED: the package did not install"
        return 1
    fi
    log "timing: apt install: $((SECONDS - start)) s"
    local file missing=0
    for file in "${package_files[@]}"; do
        [[ -e "$system$file" ]] || { echo "missing: $file" && missing=1; }
    done
    ((missing == 0)) || { log "FAILED: files missing" && return 1; }
    log "package-user: all ${#package_files[@]} files in place"
    # The name a user types answers on the terminal when asked, and starts nothing there.
    if ! in_home "$user" "mkdir asked && cd asked && vantoro --version | grep -qx 'Vantoro [0-9.]*' \
        && vantoro --help | grep -q '^Usage: vantoro' && [[ -z \$(ls -A) ]]"; then
        log "FAILED: vantoro --version and --help"
        return 1
    fi
    echo "$watch_installed" >"$system/usr/local/bin/watch-installed"
    chmod 755 "$system/usr/local/bin/watch-installed"
    # Whatever under /usr is newer than this was written by the installed program: the package
    # and the checker's tools are in place before it.
    local stamp=/var/tmp/vantoro-before-run
    sleep 1
    touch "$system$stamp"
    local who home failed=0
    for who in "$user" root; do
        home=/root
        [[ $who == root ]] || home=/home/$user
        log "package-user: the installed program as $who"
        start=$SECONDS
        if in_home "$who" "xvfb-run -a -s '-screen 0 1280x1024x24' watch-installed \
            '$window_title' '$home/.config/vantoro/Options.ini' '$desktop_entry'"; then
            log "timing: the installed program as $who, to its setting saved: $((SECONDS - start)) s"
        else
            log "FAILED: the installed program as $who"
            failed=1
        fi
    done
    # Looked at even after a failure: a settings file that went astray may be there.
    local written
    written=$(chroot "$system" find /usr -newer "$stamp")
    if [[ -n $written ]]; then
        echo "$written"
        if grep -q '/Options\.ini$' <<<"$written"; then
            log "FAILED: the installed program wrote its settings below /usr"
        else
            log "FAILED: the installed program wrote below /usr"
        fi
        return 1
    fi
    ((failed == 0)) || return 1
    log "package-user: nothing below /usr written by the program"
    log "timing: package-user check: $((SECONDS - began)) s"
    cleanup
}

# The package built as a packager does, on the release it is for, in a fresh system of its own;
# checked, copied out, and then installed by package_check in a second fresh system.
package_build_check() {
    local began=$SECONDS home=/home/$user
    [[ -n $out ]] || out=$(mktemp -d "$into/vantoro-package.XXXXXX")
    mkdir -p "$out"
    make_system
    make_clone "$home"
    log "package: the build's packages (scripts/install-deps.sh --package)"
    local start=$SECONDS
    if ! in_system "$user" "scripts/install-deps.sh --package >../install-deps.log 2>&1"; then
        tail -n 30 "$system$home/install-deps.log"
        log "FAILED: the build's packages did not install"
        return 1
    fi
    log "timing: the build's packages: $((SECONDS - start)) s"
    log "package: dpkg-buildpackage -us -uc -b in the clone of $commit"
    start=$SECONDS
    # As many jobs as the system has cores, as the run and the test command build.
    if ! in_system "$user" "DEB_BUILD_OPTIONS=parallel=\$(nproc) dpkg-buildpackage -us -uc -b \
        >../build.log 2>&1"; then
        cp "$system$home/build.log" "$out/"
        tail -n 40 "$out/build.log"
        log "FAILED: dpkg-buildpackage (log: $out/build.log)"
        return 1
    fi
    log "timing: dpkg-buildpackage: $((SECONDS - start)) s"
    cp "$system$home/build.log" "$out/"
    local built
    built=$(cd "$system$home" && ls vantoro_*.deb)
    if [[ $(wc -w <<<"$built") -ne 1 ]]; then
        log "FAILED: not one package built: $built"
        return 1
    fi
    log "package: the files of $built"
    dpkg-deb --contents "$system$home/$built" | awk '{print $6, $7, $8}'

    log "package: lintian"
    start=$SECONDS
    # Errors fail the check; warnings and notes are shown.
    in_home "$user" "lintian --display-info $built >lintian.log 2>&1" || true
    cp "$system$home/lintian.log" "$out/"
    cat "$out/lintian.log"
    if grep -q '^E:' "$out/lintian.log"; then
        log "FAILED: lintian reports errors"
        return 1
    fi
    log "lintian: $(grep -c '^[EWIP]:' "$out/lintian.log" || true) tags, none an error"
    log "timing: lintian: $((SECONDS - start)) s"

    log "package: appstreamcli validate"
    # --no-net: the addresses it names (home page, screenshot) are not fetched; a build machine may
    # have no way out, and their being online is the web site's business, not the package's.
    if ! in_home "$user" "mkdir unpacked && dpkg-deb --extract $built unpacked && \
        appstreamcli validate --no-net unpacked/usr/share/metainfo/*.metainfo.xml"; then
        log "FAILED: appstreamcli validate"
        return 1
    fi
    cp "$system$home/$built" "$out/"
    log "timing: package build and its checks: $((SECONDS - began)) s"
    cleanup
    log "package: $out/$built, now installed on a second fresh Debian $release"
    package_check "$out/$built" || return 1
    log "passed: $out/$built, built and installed on Debian $release"
    log "timing: package check, from nothing to the installed program: $((SECONDS - began)) s"
}

run_check() {
    local who=$1 home=/root
    [[ $who == root ]] || home=/home/$user
    make_system
    make_clone "$home"
    open_window "$who" || return 1
    cleanup
}

test_check() {
    local who=$1 home=/root
    [[ $who == root ]] || home=/home/$user
    make_system
    make_clone "$home"
    # The user comes to the tests after the program, in the same clone.
    [[ $who == root ]] || open_window "$who" || return 1
    log "$who: scripts/test.sh"
    local start=$SECONDS
    if ! in_system "$who" "scripts/test.sh >test.log 2>&1" ; then
        tail -n 60 "$system$home/vantoro/test.log"
        log "FAILED: test command as $who"
        return 1
    fi
    grep -E 'tests passed|Total Test time' "$system$home/vantoro/test.log"
    local warnings
    # The compiler's own lines (FILE:LINE:COLUMN: warning:), not the package tools' warnings.
    warnings=$(grep -cE '^[^ :]+:[0-9]+:[0-9]+: warning:' "$system$home/vantoro/test.log" || true)
    log "compiler warnings of the build from nothing: $warnings"
    log "timing: test command as $who: $((SECONDS - start)) s"
    local run failures=0 kept
    for ((run = 1; run <= desktop_runs; ++run)); do
        start=$SECONDS
        if in_system "$who" "ctest --test-dir build -L desktop --output-on-failure -j \$(nproc) \
            >desktop.log 2>&1"
        then
            log "desktop suite run $run/$desktop_runs passed in $((SECONDS - start)) s"
        else
            failures=$((failures + 1))
            kept=$(mktemp -d "$into/vantoro-fresh-failed.XXXXXX")
            cp "$system$home/vantoro/desktop.log" "$kept/"
            cp -r "$system$home/vantoro/build/tests/desktop/failed" "$kept/" 2>/dev/null || true
            rm -rf "$system$home/vantoro/build/tests/desktop/failed"
            grep -E '\*\*\*Failed|Failure|rror' "$system$home/vantoro/desktop.log" | head -n 20
            log "desktop suite run $run/$desktop_runs FAILED, its log and screenshots kept in $kept"
        fi
    done
    ((desktop_runs == 0)) || log "desktop suite as $who: $failures of $desktop_runs runs failed"
    cleanup
    ((failures == 0))
}

# In braces, so that bash reads all of it before it starts: the checks take long, and the script
# may be edited meanwhile.
{
    make_base
    log "checking commit $commit on Debian $release ($codename) from $mirror: ${checks[*]}"
    status=0
    for check in "${checks[@]}"; do
        case "$check" in
            run-root) run_check root || status=1 ;;
            run-user) run_check "$user" || status=1 ;;
            test-root) test_check root || status=1 ;;
            test-user) test_check "$user" || status=1 ;;
            package) package_build_check || status=1 ;;
            package-user) package_check "$deb" || status=1 ;;
        esac
        cleanup
    done
    exit $status
}
