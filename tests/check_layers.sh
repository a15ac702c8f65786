#!/usr/bin/env bash
# The layers hold in the build: a probe compiled with one layer's include folders reaches that
# layer's headers and those below it, and a header of the layer above is not found. Then no source
# of src/ climbs out of its folder with "..", the one way round the include folders.
#
#   check_layers.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
source=$2
status=0

# probe NAME HEADER: the probe target layer_probe_NAME, built with the header it includes.
probe() {
    cmake --build "$build" --target "layer_probe_$1" 2>&1
}

for reaches in render_reaches_render qt_reaches_render qt_reaches_qt vcl_reaches_qt \
    vcl_reaches_vcl; do
    if output=$(probe "$reaches"); then
        echo "builds, as it must: $reaches"
    else
        echo "does not build: $reaches"
        echo "$output"
        status=1
    fi
done

# Each refusal must come from the header that was not found, not from anything else.
while read -r refused header; do
    output=$(probe "$refused")
    built=$?
    if [[ $built -eq 0 ]]; then
        echo "builds, where the layer must not reach $header: $refused"
        status=1
    elif grep -Eq "$header(: No such file or directory|' file not found)" <<< "$output"; then
        echo "refused, as it must: $refused ($header not found)"
    else
        echo "fails for another reason than $header not found: $refused"
        echo "$output"
        status=1
    fi
done << 'EOF_PROBES'
render_reaches_qt qt/fit.h
render_reaches_vcl vcl/label.h
qt_reaches_vcl vcl/label.h
qt_reaches_form Unit1.h
vcl_reaches_form Unit1.h
EOF_PROBES

if climbing=$(grep -rnE '#include "([^"]*/)?\.\./' "$source/src"); then
    echo "includes that climb out of their folder:"
    echo "$climbing"
    status=1
fi
exit $status
