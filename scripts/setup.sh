#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    zlib1g-dev libdeflate-dev libgtest-dev libgmock-dev libbenchmark-dev
    libcli11-dev nlohmann-json3-dev libcsv-dev
    clang libclang-rt-14-dev
    qt6-base-dev qt6-serialport-dev qt6-translations-l10n libgl-dev
    fonts-dejavu-core fonts-dejavu-extra xvfb xauth dbus-daemon at-spi2-core
    scdoc librsvg2-bin dpkg-dev file
    desktop-file-utils appstream shared-mime-info xdg-utils man-db lintian
    libpq-dev postgresql postgresql-contrib util-linux
)

bash "$(dirname "$0")/install_missing.sh" "${packages[@]}"
