#!/usr/bin/env bash
# Installs the Debian packages that building and testing Quor need, when any is missing.
# Uses apt-get directly as root, through sudo otherwise; says what to install when it can do
# neither.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev librsvg2-bin
    libgtest-dev libbenchmark-dev
    # the test in a real X server, its clipboard read back with xclip
    xvfb xdotool x11-utils imagemagick libx11-dev xclip
    # the desktop's own font resolution (Xft.dpi) set on that server with xrdb
    x11-xserver-utils
    # the input-to-pixel latency benchmark, built with the release build
    libxtst-dev
    # the accessibility test over AT-SPI
    python3-pyatspi at-spi2-core dbus
    # hardening-check, and the desktop files' and the package's checks
    devscripts desktop-file-utils appstream dpkg-dev
    # the package's check against Debian's rules
    lintian
    # the test on Wayland: weston inside Xvfb, Qt's Wayland platform, the clipboard read back
    weston
    qt6-wayland
    wl-clipboard
    # the window tests under Debian's Adwaita styles
    adwaita-qt6
    # the metric-compatible Tahoma the window is laid out for, and tested in
    fonts-wine
    # the rendering tables run again as processors without AVX2 and without SSSE3, so that every
    # build of the vectorised functions is tested
    qemu-user
    # the Debian package built as Debian builds it (dh), and its autopkgtest run on this machine
    debhelper autopkgtest xauth
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
# sudo resets the environment, so the setting goes through env on the far side of it.
if [ "$(id -u)" -eq 0 ]; then
    as_root=(env)
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo env)
else
    echo "Cannot install them: not root and no sudo. As root, run:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
