#!/usr/bin/env bash
# Builds the Debian package as Debian builds it, with dpkg-buildpackage from a copy of the source
# files that git tracks (and the source package from the same copy), and checks that it holds the program, the desktop files and Debian's documents, pulls in
# Qt's libraries, recommends what Wayland and the window's font need, and that the packaged
# program carries the hardening that dpkg-buildflags asks for.
# Usage: check_package.sh SOURCE_DIR OUTPUT_DIR
set -euo pipefail
source_dir=$1
out=$2
rm -rf "$out"
mkdir -p "$out/quor"
# What git tracks, as it stands in the working tree: no build folder, whatever its name.
"$(dirname "$0")/copy_tracked.sh" "$source_dir" "$out/quor"
# The source package too, from the clean copy, for lintian.
(cd "$out" && dpkg-source --build quor > /dev/null)
(cd "$out/quor" && DEB_BUILD_OPTIONS=parallel=2 dpkg-buildpackage -us -uc -b > ../build.log 2>&1) \
    || { tail -n 40 "$out/build.log"; echo "dpkg-buildpackage failed"; exit 1; }
deb=$(ls "$out"/quor_*.deb)
contents=$(dpkg-deb --contents "$deb")
# Every size of the icon is in the theme: the window carries only those up to 64 px, and launchers
# and larger views take the rest from here.
theme_icons=()
for size in 16 24 32 48 64 128 256; do
    theme_icons+=("./usr/share/icons/hicolor/${size}x${size}/apps/org.quor.Quor.png")
done
for path in ./usr/bin/quor ./usr/share/applications/org.quor.Quor.desktop \
            ./usr/share/metainfo/org.quor.Quor.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/org.quor.Quor.svg "${theme_icons[@]}" \
            ./usr/share/man/man1/quor.1.gz ./usr/share/doc/quor/changelog.gz \
            ./usr/share/doc/quor/copyright; do
    grep -q " $path\$" <<< "$contents" || { echo "missing from the package: $path"; exit 1; }
done
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for library in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins; do
    grep -q "$library" <<< "$depends" || { echo "the package does not depend on $library"; exit 1; }
done
recommends=$(dpkg-deb --field "$deb" Recommends)
echo "Recommends: $recommends"
for package in qt6-wayland fonts-wine; do
    grep -q "$package" <<< "$recommends" || { echo "the package does not recommend $package"; exit 1; }
done
# Control-flow protection is left out as for the release build, for the reason tests/package/CMakeLists.txt
# gives there.
dpkg-deb --extract "$deb" "$out/unpacked"
"$(dirname "$0")/check_hardening.sh" --nocfprotection "$out/unpacked/usr/bin/quor"
echo "ok: $deb"
