#!/bin/sh
# Runs Debian's hardening-check with the given options. Where the checker has a branch-protection
# check (Debian 13's), it is left out on every architecture but arm64: it looks for AArch64's BTI
# and PAC note, which a program for another processor cannot carry.
# Usage: check_hardening.sh [OPTION ...] FILE
set -eu
command -v hardening-check > /dev/null || { echo "missing: hardening-check (devscripts)"; exit 1; }
if [ "$(dpkg --print-architecture)" != arm64 ] &&
        hardening-check --help 2>&1 | grep -q -- --nobranchprotection; then
    set -- --nobranchprotection "$@"
fi
exec hardening-check "$@"
