#!/bin/sh
# The check that tests keep to their own bus: a desktop's session bus with a screen saver on it that
# writes down every call, and a display, as a developer's session has them; a test executable run
# through the launcher ctest runs it with, in a session of its own. It fails when a call reached the
# desktop's screen saver, or when a process of the run (a bus daemon) is left running.
# Usage: private_bus_check.sh FAKE_SCREEN_SAVER LAUNCHER EXECUTABLE [ARGUMENTS...]
set -u
saver_program=$1 launcher=$2
shift 2
dir=$(mktemp -d)
daemon= saver=
cleanup() {
    [ -n "$saver" ] && kill "$saver" 2>/dev/null
    [ -n "$daemon" ] && kill "$daemon" 2>/dev/null
    wait
    rm -rf "$dir"
}
trap cleanup EXIT
fail() {
    echo "private bus check: $*" >&2
    exit 1
}
# Waits up to a minute for a file to hold a line.
wait_for_line() {
    i=0
    while [ "$(head -n 1 "$1" 2>/dev/null)" = "" ]; do
        i=$((i + 1))
        [ $i -gt 600 ] && fail "$2"
        sleep 0.1
    done
}

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$dir/address" &
daemon=$!
wait_for_line "$dir/address" "the desktop's bus did not start"
address=$(head -n 1 "$dir/address")
DBUS_SESSION_BUS_ADDRESS=$address DISPLAY= "$saver_program" "$dir/calls" grants freedesktop &
saver=$!
wait_for_line "$dir/calls" "the desktop's screen saver did not start"

# setsid makes the run a session of its own: whatever it leaves behind still carries its number.
DBUS_SESSION_BUS_ADDRESS=$address DISPLAY=:97 \
    setsid sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$dir/session" "$launcher" "$@"
status=$?
[ $status -eq 0 ] || fail "the tests failed (status $status)"

if grep -v '^ready$' "$dir/calls"; then
    fail "the calls above reached the desktop's screen saver"
fi
# The launcher's bus is told to end as the run ends; it has ten seconds to.
session=$(cat "$dir/session")
i=0
while left=$(pgrep -a -s "$session"); do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "left running: $left"
    sleep 0.1
done
echo "private bus check: nothing reached the desktop's bus, nothing left running"
