#!/usr/bin/env bash
# Runs a command in the multiarch Debian 12 root of the cross builds for arm64 and s390x, made by
# mmdebstrap the first time and kept at ${XDG_CACHE_HOME:-$HOME/.cache}/quor/cross/root, with
# build/cross/ as the tree's build/ (scripts/debian.sh cross).
# Usage: scripts/cross.sh COMMAND [ARGUMENT...]
exec "$(dirname "$0")/debian.sh" cross "$@"
