#!/usr/bin/env bash
# The faults of the mutation tables in docs/reliability.md, one patch each in tests/mutants/.
# A patch's first lines say what it breaks, which targets to build (Build:), which tests must
# fail with it (Fails:) and which must still pass (Passes:). Patches are pinned to source text:
# after code moves, run them all once and plant again, at the new place, each one that no
# longer applies.
#
#   mutants.sh ID [BUILD_DIR]         applies mutant ID (as the table numbers it: 6, w3,
#                                     equivalent), builds, runs its tests, and restores the tree
#                                     and the build
#   mutants.sh --all [BUILD_DIR]      every mutant in turn, then a summary of them all
#   mutants.sh --only ID,ID,... [BUILD_DIR]
#                                     the listed mutants in turn, then their summary
#   mutants.sh --check                lists the patches that no longer apply, building nothing
#
# BUILD_DIR is build/release unless given. One mutant's status: 0 caught (an equivalent mutant:
# every test passes, as it must), 1 survived, 2 usage, 3 no longer applies, 4 does not build,
# 5 a test it names is not in this build (Debian 13's alone, say), 6 a test that must pass fails.
# --all and --only end with status 0 when every mutant is caught, and 1 otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mutants=$root/tests/mutants

usage() {
    echo "usage: $0 ID [BUILD_DIR] | $0 --all [BUILD_DIR] | $0 --only ID,ID,... [BUILD_DIR] | $0 --check" >&2
    exit 2
}

applies() { (cd "$root" && git apply --check "$1" 2> /dev/null); }

# A patch's ID: its name up to the first hyphen.
id_of() {
    local name
    name=$(basename "$1")
    echo "${name%%-*}"
}

if [[ ${1:-} == --check ]]; then
    [[ $# -eq 1 ]] || usage
    stale=0
    for patch in "$mutants"/*.patch; do
        if ! applies "$patch"; then
            echo "no longer applies: ${patch#"$root"/}"
            stale=1
        fi
    done
    exit $stale
fi

if [[ ${1:-} == --all || ${1:-} == --only ]]; then
    if [[ $1 == --all ]]; then
        [[ $# -le 2 ]] || usage
        ids=()
        for patch in "$mutants"/*.patch; do ids+=("$(id_of "$patch")"); done
        build=${2:-$root/build/release}
    else
        [[ $# -ge 2 && $# -le 3 ]] || usage
        IFS=, read -r -a ids <<< "$2"
        build=${3:-$root/build/release}
    fi
    declare -A verdicts
    for id in "${ids[@]}"; do
        status=0
        "$0" "$id" "$build" || status=$?
        [[ $status -ne 2 ]] || exit 2
        verdicts[$status]+=" $id"
    done
    echo
    echo "summary of ${#ids[@]} mutants in ${build#"$root"/}:"
    names=([0]="caught (the equivalent mutant: passes, as it must)" [1]="survived"
        [3]="no longer applies" [4]="does not build" [5]="not judged: a test is not in this build"
        [6]="a test that must pass fails")
    for status in $(printf '%s\n' "${!verdicts[@]}" | sort -n); do
        echo "  ${names[$status]:-ended with status $status}:${verdicts[$status]}"
    done
    [[ ${#verdicts[@]} -eq 1 && -n ${verdicts[0]:-} ]] && exit 0
    exit 1
fi

[[ $# -ge 1 && $# -le 2 && $1 != -* ]] || usage
patches=("$mutants/${1,,}"-*.patch)
patch=${patches[0]}
[[ -f $patch ]] || { echo "no mutant $1 in ${mutants#"$root"/}" >&2; exit 2; }
build=$(realpath "${2:-$root/build/release}")
field() { sed -n "s/^$1: //p" "$patch"; }

echo "mutant $1: $(head -n 1 "$patch")"
if ! applies "$patch"; then
    echo "  no longer applies: ${patch#"$root"/}; plant it again where the code now is"
    exit 3
fi
for test in $(field Fails) $(field Passes); do
    if ! ctest --test-dir "$build" -N -R "^${test//./\\.}\$" | grep -q '^Total Tests: [1-9]'; then
        echo "  not judged: $test is not a test of ${build#"$root"/}"
        exit 5
    fi
done

(cd "$root" && git apply "$patch")
# shellcheck disable=SC2317 # run by the EXIT trap
restore() {
    (cd "$root" && git apply -R "$patch")
    # shellcheck disable=SC2046
    cmake --build "$build" -j2 --target $(field Build) > /dev/null
}
trap restore EXIT

# shellcheck disable=SC2046
if ! cmake --build "$build" -j2 --target $(field Build) > /dev/null 2>&1; then
    echo "  does not build with the fault"
    exit 4
fi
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
        [[ $verdict -eq 1 ]] || verdict=6
    fi
done
exit $verdict
