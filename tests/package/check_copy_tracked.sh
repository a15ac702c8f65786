#!/usr/bin/env bash
# The package's source copy (copy_tracked.sh) takes what git tracks, from the working tree, and
# nothing else: in a scratch repository and in a worktree of it, with build folders named as users
# name them (one holding the destination, as the package test's own build folder holds its copy),
# an untracked file, an edit not committed, a tracked file deleted, a name with spaces, a symbolic
# link. Usage: check_copy_tracked.sh COPY_TRACKED
set -euo pipefail
copy=$1
command -v git > /dev/null || { echo "FAIL: git is not installed"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

repo=$scratch/repo
mkdir -p "$repo/src" "$repo/docs"
echo committed > "$repo/src/kept.cpp"
echo committed > "$repo/src/edited.cpp"
echo committed > "$repo/docs/a name with spaces.md"
echo committed > "$repo/deleted.txt"
ln -s src/kept.cpp "$repo/link"
git -C "$repo" init -q
git -C "$repo" add -A
git -C "$repo" -c user.name=test -c user.email=test@quor.invalid commit -qm files
git -C "$repo" worktree add -q "$scratch/worktree" 2> /dev/null

check() {
    local tree=$1 destination=$2
    echo "working tree" > "$tree/src/edited.cpp"
    rm -f "$tree/deleted.txt"
    echo untracked > "$tree/src/untracked.cpp"
    mkdir -p "$tree/_build/tests" "$tree/build-release" "$tree/out"
    echo output > "$tree/_build/tests/big.o"
    echo output > "$tree/build-release/quor"
    "$copy" "$tree" "$destination"
    local found expected
    found=$(cd "$destination" && find . \( -type f -o -type l \) | sort)
    expected=$(printf '%s\n' "./docs/a name with spaces.md" ./link ./src/edited.cpp \
        ./src/kept.cpp | sort)
    if [ "$found" != "$expected" ]; then
        echo "FAIL $tree into $destination: copied"
        echo "$found"
        echo "instead of"
        echo "$expected"
        failures=$((failures + 1))
    elif [ "$(cat "$destination/src/edited.cpp")" != "working tree" ] ||
        [ "$(readlink "$destination/link")" != src/kept.cpp ]; then
        echo "FAIL $tree: the edit or the link was not copied as it stands"
        failures=$((failures + 1))
    else
        echo "ok   $tree into $destination"
    fi
}

check "$repo" "$repo/_build/tests/package/copy"
check "$scratch/worktree" "$scratch/worktree/out/copy"
check "$repo" "$scratch/outside"
if "$copy" "$scratch/outside" "$scratch/none" > /dev/null 2>&1; then
    echo "FAIL a folder git does not track was copied"
    failures=$((failures + 1))
fi
exit $((failures > 0))
