#!/usr/bin/env bash
# Runs lintian on the source package and the .changes of the binary package that check_package.sh
# built. Fails on any error or warning that is not overridden, and on any override that lintian
# does not show with its written reason (the comment above it in debian/quor.lintian-overrides).
# Usage: check_lintian.sh OUTPUT_DIR
set -euo pipefail
changes=$(ls "$1"/quor_*.changes)
dsc=$(ls "$1"/quor_*.dsc)
# Lintian's exit status counts shown overrides as failures, so its report is judged here instead.
report=$(lintian --pedantic --display-info --show-overrides --fail-on none "$dsc" "$changes")
echo "$report"
if grep -q '^[EW]: ' <<< "$report"; then
    echo "lintian reports errors or warnings that are not overridden"
    exit 1
fi
if awk '/^O: / && previous !~ /^N: / { found = 1 } { previous = $0 } END { exit !found }' \
        <<< "$report"; then
    echo "an override has no written reason"
    exit 1
fi
echo "ok: lintian on $dsc and $changes"
