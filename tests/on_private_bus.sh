#!/bin/sh
# Runs a test executable as ctest runs each one: on a session bus of its own, which ends with it.
# Nothing a test sends reaches the desktop's own bus, and with a bus address set no test
# autolaunches a bus on the desktop's display; tests that want an X server start their own.
# Usage: tests/on_private_bus.sh EXECUTABLE [ARGUMENTS...]
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
exec dbus-run-session -- "$@"
