#!/bin/sh
# The check that tests keep to their own bus: a desktop's session bus with a screen saver on it that
# writes down every call, and a display (a private Xvfb), as a developer's session has them; a test
# executable run through the launcher ctest runs it with, once with the bus's address and the
# display set, once with the display alone. It fails when a call reached the desktop's screen saver,
# when a bus was autolaunched on the display, or when a process of a run is left running.
# Usage: private_bus_check.sh FAKE_SCREEN_SAVER LAUNCHER EXECUTABLE [ARGUMENTS...]
set -uf
saver_program=$1 launcher=$2
shift 2
dir=$(mktemp -d)
daemon= saver= xvfb=
cleanup() {
    [ -n "$saver" ] && kill "$saver" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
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

# The desktop's display, where a program without a bus address autolaunches one.
Xvfb -displayfd 4 -nolisten tcp 4>"$dir/display" >/dev/null 2>&1 &
xvfb=$!
wait_for_line "$dir/display" "Xvfb did not start"
display=:$(head -n 1 "$dir/display")

# Runs the tests through the launcher with the environment given, as a session of its own
# (setsid): whatever the run leaves behind still carries the session's number.
run_tests() {
    env "$@" setsid sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$dir/session" "$launcher" $tests
    status=$?
    [ $status -eq 0 ] || fail "the tests failed (status $status)"
    # The launcher's bus is told to end as the run ends; it has ten seconds to.
    session=$(cat "$dir/session")
    i=0
    while left=$(pgrep -a -s "$session"); do
        i=$((i + 1))
        [ $i -gt 100 ] && fail "left running: $left"
        sleep 0.1
    done
}
tests=$*
run_tests DBUS_SESSION_BUS_ADDRESS="$address" DISPLAY="$display"
run_tests -u DBUS_SESSION_BUS_ADDRESS DISPLAY="$display"

if grep -v '^ready$' "$dir/calls"; then
    fail "the calls above reached the desktop's screen saver"
fi
# A bus autolaunched on the display runs, until the display ends, with its address there.
for pid in $(pgrep -x dbus-daemon) $(pgrep -x dbus-launch); do
    if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "DISPLAY=$display"; then
        fail "a bus was autolaunched on the display: $(ps -o pid=,args= -p "$pid")"
    fi
done
echo "private bus check: nothing reached the desktop's bus, nothing left running"
