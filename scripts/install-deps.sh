#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests use.
# Quick when everything is present: apt runs only when a package is missing.
set -euo pipefail

PACKAGES=(
    # build
    cmake ninja-build g++ pkg-config ccache git clang clang-format gettext lld
    # tests
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth python3 tzdata locales
    zip unzip libxml2-utils libjpeg-turbo-progs librsvg2-bin curl libeigen3-dev xdotool openbox
    ghostscript poppler-utils
    # benchmarks: the ray-casting oracle of the walk benchmark
    libembree-dev
    # image files
    libfreeimage-dev libjpeg62-turbo-dev libpng-dev libtiff-dev
    # zip packages and XML
    zlib1g-dev libminizip-dev libtinyxml-dev
    # SVG
    librsvg2-dev librsvg2-common
    # OpenGL
    libglu1-mesa-dev libgl-dev libegl-dev libgl1-mesa-dri libx11-dev
    # fonts
    libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-wine fonts-dejavu-core
    # window system
    libwxgtk3.2-dev libgtk-3-dev adwaita-icon-theme shared-mime-info
    # HTTP
    libcurl4-openssl-dev ca-certificates
)

# Locales the tests run under besides "C".
LOCALES=(de_DE.UTF-8 en_US.UTF-8)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

missing=()
for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

missing_locales=()
for locale_name in "${LOCALES[@]}"; do
    short=$(echo "$locale_name" | sed 's/UTF-8/utf8/')
    if ! locale -a 2>/dev/null | grep -qx "$short"; then
        missing_locales+=("$locale_name")
    fi
done
if [ ${#missing_locales[@]} -gt 0 ]; then
    for locale_name in "${missing_locales[@]}"; do
        if ! grep -q "^${locale_name} UTF-8" /etc/locale.gen 2>/dev/null; then
            echo "${locale_name} UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
        fi
    done
    $SUDO locale-gen
fi
