#!/usr/bin/env bash
# Runs a command while holding the machine-wide build lock, so parallel work on this
# two-core machine never runs two compilers at once. Usage: scripts/build-lock.sh CMD...
exec flock /tmp/tovanix-build.lock "$@"
