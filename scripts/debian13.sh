#!/usr/bin/env bash
# Runs a command in the Debian 13 root (scripts/debian.sh 13).
# Usage: scripts/debian13.sh COMMAND [ARGUMENT...]
exec "$(dirname "$0")/debian.sh" 13 "$@"
