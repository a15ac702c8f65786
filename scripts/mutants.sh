#!/usr/bin/env bash
# The faults of the mutation tables in docs/reliability.md, one patch each in tests/mutants/.
# A patch's first lines say what it breaks, which targets to build (Build:), which tests must
# fail with it (Fails:) and which must still pass (Passes:).
#
#   mutants.sh --check        fails, naming it, when a patch no longer applies to the tree
#   mutants.sh ID [BUILD_DIR] applies mutant ID (as the table numbers it: 6, w3, equivalent),
#                             builds, runs its tests, and restores the tree and the build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mutants=$root/tests/mutants

if [[ ${1:-} == --check ]]; then
    stale=0
    for patch in "$mutants"/*.patch; do
        if ! (cd "$root" && git apply --check "$patch" 2> /dev/null); then
            echo "no longer applies: ${patch#"$root"/}"
            stale=1
        fi
    done
    exit $stale
fi

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: $0 --check | $0 ID [BUILD_DIR]" >&2
    exit 2
fi
patches=("$mutants/${1,,}"-*.patch)
patch=${patches[0]}
[[ -f $patch ]] || { echo "no mutant $1 in ${mutants#"$root"/}" >&2; exit 2; }
build=$(realpath "${2:-$root/build/release}")
field() { sed -n "s/^$1: //p" "$patch"; }

(cd "$root" && git apply "$patch")
restore() {
    (cd "$root" && git apply -R "$patch")
    # shellcheck disable=SC2046
    cmake --build "$build" -j2 --target $(field Build) > /dev/null
}
trap restore EXIT

echo "mutant $1: $(head -n 1 "$patch")"
# shellcheck disable=SC2046
cmake --build "$build" -j2 --target $(field Build) > /dev/null
verdict=0
for test in $(field Fails); do
    if ctest --test-dir "$build" -R "^${test//./\\.}\$" > /dev/null 2>&1; then
        echo "  survived: $test passes"
        verdict=1
    else
        echo "  caught: $test fails"
    fi
done
for test in $(field Passes); do
    if ctest --test-dir "$build" -R "^${test//./\\.}\$" > /dev/null 2>&1; then
        echo "  passes, as it must: $test"
    else
        echo "  $test fails, where the fault cannot be seen"
        verdict=1
    fi
done
exit $verdict
