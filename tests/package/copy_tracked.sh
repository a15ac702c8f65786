#!/usr/bin/env bash
# Copies the files git tracks in a source tree, as they stand in its working tree, into a folder:
# an edit not yet committed is copied, a file not yet added is not, and a tracked file deleted in
# the working tree is left out, as the next commit would leave it. Nothing else of the tree is
# taken, so no build folder, whatever its name or place, is copied, nor the destination when it lies
# inside the tree. The tree may be a git worktree. Usage: copy_tracked.sh SOURCE_DIR DESTINATION
set -euo pipefail
source_dir=$1
destination=$2
command -v git > /dev/null || { echo "git is not installed: it lists the files to copy"; exit 1; }
git -C "$source_dir" rev-parse --is-inside-work-tree > /dev/null 2>&1 ||
    { echo "$source_dir is not a git working tree: the files to copy are those git tracks"; exit 1; }
mkdir -p "$destination"
(cd "$source_dir" && git ls-files -z --cached | while IFS= read -r -d '' file; do
    if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
done) | tar -C "$source_dir" --null --no-recursion -T - -cf - | tar -C "$destination" -xf -
