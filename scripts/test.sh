#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test on Debian 12, this machine, in the
# release build, and on Debian 13, in the root that scripts/debian13.sh keeps, in the release build
# and in a build with AddressSanitizer and UndefinedBehaviorSanitizer: the sanitizers check Quor's
# own code, the same on every release, and on Debian 13 also what is built for Qt 6.6 and later
# alone and Qt's fractional scales on Wayland. On Debian's testing, in the root that
# scripts/debian.sh keeps, the release build alone, the package, lintian and the autopkgtest among
# its tests: what the next Debian's compiler and Qt change shows there. Then builds for arm64 and s390x in the
# multiarch root of scripts/cross.sh and runs there, under qemu-user, the tests that can show what
# those architectures change, and cross-builds the package for arm64. A part that fails does not
# stop the others; the last lines give each part's result.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

# The roots of the other releases and of the cross builds are made, or brought up to date, in the
# background while Debian 12 builds: making a root is mostly downloading and unpacking, which
# two cores can do beside a compiler. A part that needs a root waits for it on the root's lock
# (scripts/debian.sh), and makes it itself, saying why, if this could not.
mkdir -p build/roots
for root in 13 testing cross; do
    scripts/debian.sh "$root" true > "build/roots/$root.log" 2>&1 &
done

results=()
failures=0
part() {
    local name=$1 start=$SECONDS result=passed
    shift
    echo "== $name"
    if ! "$@"; then
        result=FAILED
        failures=$((failures + 1))
    fi
    results+=("$name: $result in $(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s")
}
part "Debian 12, release build (build/release)" scripts/test_preset.sh release
for preset in release sanitize; do
    part "Debian 13, $preset build (build/debian13/$preset)" \
        scripts/debian13.sh scripts/test_preset.sh "$preset"
done
part "Debian 12's release build on Debian 13's Qt" scripts/test_debian12_build_on_debian13.sh
part "Debian testing, release build with the package (build/debian-testing/release)" \
    scripts/debian.sh testing scripts/test_preset.sh release
for arch in arm64 s390x; do
    part "Debian 12 for $arch, release build under qemu-user (build/cross/$arch)" \
        scripts/cross.sh scripts/test_cross.sh "$arch"
done
part "Debian 12's package cross-built for arm64" scripts/cross.sh scripts/test_cross.sh --package arm64

wait
echo "== Results"
printf '%s\n' "${results[@]}"
echo "parts: $((${#results[@]} - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
