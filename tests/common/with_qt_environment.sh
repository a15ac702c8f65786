#!/bin/sh
# Runs a test with the Qt settings given before "--" and none of the caller's own QT_ variables,
# so that a desktop's scale, style, font size, platform or theme cannot change what it checks.
# Usage: with_qt_environment.sh [NAME=VALUE ...] -- PROGRAM [ARGUMENT ...]
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    unset "$name"
done
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    export "${1?}"
    shift
done
[ "${1-}" = "--" ] || { echo "with_qt_environment.sh: no -- before the program" >&2; exit 2; }
shift
exec "$@"
