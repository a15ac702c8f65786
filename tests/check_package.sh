#!/usr/bin/env bash
# Builds the Debian package and checks that it holds the program, the desktop files and Debian's
# documents, pulls in Qt's libraries and recommends what Wayland and the window's font need.
# Usage: check_package.sh BUILD_DIR
set -euo pipefail
build=$1
rm -rf "$build/package"
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(ls "$build"/package/quor_*.deb)
contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/quor ./usr/share/applications/org.quor.Quor.desktop \
            ./usr/share/metainfo/org.quor.Quor.metainfo.xml \
            ./usr/share/icons/hicolor/256x256/apps/org.quor.Quor.png \
            ./usr/share/man/man1/quor.1.gz ./usr/share/doc/quor/changelog.gz \
            ./usr/share/doc/quor/copyright ./usr/share/lintian/overrides/quor; do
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
echo "ok: $deb"
