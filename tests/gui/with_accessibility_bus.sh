#!/usr/bin/env bash
# Runs a command on its own session bus with the accessibility bus on it, as a desktop with a
# screen reader has them: Qt's bridge then reports to it as it would to Orca.
# Usage: with_accessibility_bus.sh AT_SPI_BUS_LAUNCHER COMMAND...
set -euo pipefail
exec dbus-run-session -- bash -c '
    "$0" &
    launcher=$!
    trap "kill $launcher" EXIT
    "$@"' "$@"
