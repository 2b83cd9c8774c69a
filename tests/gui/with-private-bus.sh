#!/usr/bin/env bash
# Runs one test on a session bus of its own, which can start no services:
# a fake service the test puts on it is seen by no other test, and no real
# service of this machine (its desktop portal, say) can be started in the
# fake's place. The bus is there before the test starts, as GTK connects
# to the session bus as soon as it starts. dbus-run-session ends the bus
# with the test and passes on the test's exit status. The bus's
# settings are in private-bus.conf beside this script.
set -euo pipefail
dbus-run-session --config-file="$(dirname "$0")/private-bus.conf" -- "$@"
