#!/usr/bin/env bash
# Proves the run and the test command on a fresh Debian 12, as a new user has it: a minimal
# debootstrap system with git, sudo and the archive's certificates, nothing more. Each check gets a
# system of its own, a clone of this repository's current commit in it, and runs one command:
#   run-root   scripts/run.sh as root, on a virtual screen (xvfb-run); passes once the program's
#              window is on the screen and the program still runs a few seconds later
#   run-user   the same as an ordinary user who may use sudo
#   test-root  scripts/test.sh as root, then the desktop suite once more per --desktop-runs
#   test-user  the same as the ordinary user, after the run command in the same clone
#   package-user  the Debian package given by --deb installed with apt, its files checked, and the
#              installed program started by the ordinary user under a window manager on a virtual
#              screen: its window opens, and a setting changed in it lands in the user's own file
# With no check named, the first four run. Needs root, debootstrap and access to Debian's archive.
#
#   scripts/fresh-debian.sh [--into FOLDER] [--keep] [--desktop-runs N] [--deb FILE] [CHECK...]
#
# The debootstrap base is made once and kept in ~/.cache/vantoro-fresh (VANTORO_FRESH_CACHE);
# every check starts from a copy of it. Downloaded packages are kept there too, to save the network,
# but each system installs them afresh. The systems are made in FOLDER (default /var/tmp) and
# removed afterwards unless --keep is given.
set -euo pipefail

into=/var/tmp
keep=false
desktop_runs=0
deb=""
checks=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --into) into=$2 && shift ;;
        --keep) keep=true ;;
        --desktop-runs) desktop_runs=$2 && shift ;;
        --deb) deb=$(realpath "$2") && shift ;;
        run-root | run-user | test-root | test-user | package-user) checks+=("$1") ;;
        *) echo "usage: $0 [--into FOLDER] [--keep] [--desktop-runs N] [--deb FILE] [CHECK...]" >&2
           exit 2 ;;
    esac
    shift
done
[[ ${#checks[@]} -gt 0 ]] || checks=(run-root run-user test-root test-user)
if [[ " ${checks[*]} " == *" package-user "* && ! -f "$deb" ]]; then
    echo "$0: package-user needs the package: --deb FILE" >&2 && exit 2
fi

[[ $(id -u) -eq 0 ]] || { echo "$0 needs root (debootstrap, chroot, mounts)" >&2 && exit 1; }
if ! command -v debootstrap >/dev/null; then
    echo "$0 needs debootstrap (apt-get install debootstrap)" >&2 && exit 1
fi

repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
cache=${VANTORO_FRESH_CACHE:-$HOME/.cache/vantoro-fresh}
mirror=http://deb.debian.org/debian
user=tester
# The program's window, as its title begins.
window_title='Vantoro v'

log() { echo "[fresh-debian $(date +%H:%M:%S)] $*"; }

make_base() {
    [[ -d "$cache/base" ]] && return
    log "making the base system in $cache/base"
    mkdir -p "$cache"
    rm -rf "$cache/base.partial"
    debootstrap --variant=minbase --include=git,ca-certificates,sudo bookworm \
        "$cache/base.partial" "$mirror" >"$cache/debootstrap.log"
    mv "$cache/base.partial" "$cache/base"
}

system=""
cleanup() {
    [[ -n "$system" ]] || return 0
    # Whatever still runs in the system (a test's server, a session bus) holds its mounts.
    local pid
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        [[ "$(readlink "/proc/$pid/root" 2>/dev/null)" == "$system" ]] && kill -9 "$pid" 2>/dev/null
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

# A fresh system from the base, with the clone of the current commit in the home of whom runs it.
make_system() {
    local home=$1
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
    git clone -q "$repo" "$system$home/vantoro"
    git -C "$system$home/vantoro" checkout -q --detach "$commit"
    chroot "$system" chown -R "$(stat -c %u "$system$home"):$(stat -c %g "$system$home")" \
        "$home/vantoro"
}

# Runs a shell command in the system as root or as the user, in the clone, with a clean environment
# and a generous time limit.
in_system() {
    local who=$1 command=$2 home=/root
    [[ $who == root ]] || home=/home/$user
    timeout --kill-after=1m 150m chroot "$system" runuser -u "$who" -- \
        env -i HOME="$home" USER="$who" LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c "cd ~/vantoro && $command"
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
    chroot "$system" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
        bash -c "apt-get update -qq && apt-get install -y -qq --no-install-recommends \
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

# The installed program as its menu entry starts it, under openbox on the virtual screen: waits for
# its window, ticks the option box under the list of photos not yet seen (at 16, 384 of the window)
# through XTest, and waits for the setting in the user's own settings file. Put into the system as
# /usr/local/bin/watch-installed.
read -r -d '' watch_installed <<'WATCH' || true
#!/bin/bash
title=$1
settings=${XDG_CONFIG_HOME:-$HOME/.config}/vantoro/Options.ini
openbox >openbox.log 2>&1 &
sleep 1
vantoro-launch >launch.log 2>&1 &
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
    /usr/bin/vantoro /usr/bin/vantoro-launch
    /usr/share/applications/vantoro.desktop
    /usr/share/metainfo/org.example.vantoro.metainfo.xml
    /usr/share/man/man1/vantoro.1.gz /usr/share/man/man1/vantoro-launch.1.gz
    /usr/share/vantoro/template/Start_Image.jpg /usr/share/vantoro/template/ReadMe.txt
    /usr/share/doc/vantoro/copyright
)
for size in 16 24 32 48 64 96 128 256; do
    package_files+=("/usr/share/icons/hicolor/${size}x${size}/apps/vantoro.png")
done

package_check() {
    make_system /home/$user
    log "package: apt install of $(basename "$deb"), and a window manager, screen and input for the check"
    cp "$deb" "$system/tmp/"
    local start=$SECONDS
    if ! chroot "$system" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
        bash -c "apt-get update -qq && apt-get install -y -qq --no-install-recommends \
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
    log "package: all ${#package_files[@]} files in place; the installed program as $user"
    echo "$watch_installed" >"$system/usr/local/bin/watch-installed"
    chmod 755 "$system/usr/local/bin/watch-installed"
    if ! in_system "$user" "xvfb-run -a -s '-screen 0 1280x1024x24' watch-installed '$window_title'"
    then
        log "FAILED: the installed program as $user"
        return 1
    fi
    [[ ! -e "$system/usr/bin/Options.ini" ]] || { log "FAILED: settings beside /usr/bin/vantoro" && return 1; }
    cleanup
}

run_check() {
    local who=$1 home=/root
    [[ $who == root ]] || home=/home/$user
    make_system "$home"
    open_window "$who" || return 1
    cleanup
}

test_check() {
    local who=$1 home=/root
    [[ $who == root ]] || home=/home/$user
    make_system "$home"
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
    warnings=$(grep -c 'warning:' "$system$home/vantoro/test.log" || true)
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

make_base
log "checking commit $commit: ${checks[*]}"
status=0
for check in "${checks[@]}"; do
    case "$check" in
        run-root) run_check root || status=1 ;;
        run-user) run_check "$user" || status=1 ;;
        test-root) test_check root || status=1 ;;
        test-user) test_check "$user" || status=1 ;;
        package-user) package_check || status=1 ;;
    esac
    cleanup
done
exit $status
