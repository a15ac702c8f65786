#!/usr/bin/env bash
# Runs lintian on the Debian package that check_package.sh built. Fails on any error or warning
# that is not overridden, and on any override that lintian does not show with its written reason
# (the comment above it in data/lintian-overrides). Usage: check_lintian.sh BUILD_DIR
set -euo pipefail
deb=$(ls "$1"/package/quor_*.deb)
# Lintian's exit status counts shown overrides as failures, so its report is judged here instead.
report=$(lintian --pedantic --display-info --show-overrides --fail-on none "$deb")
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
echo "ok: lintian on $deb"
