#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test Brixel Sensor.
# Safe to run again: packages already present are skipped.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  qtbase5-dev qtbase5-dev-tools qtdeclarative5-dev qtdeclarative5-dev-tools qtquickcontrols2-5-dev
  libqt5serialport5-dev libqt5serialbus5-dev libqt5charts5-dev
  qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-controls2
  qml-module-qtquick-layouts qml-module-qtquick-dialogs qml-module-qtquick-templates2
  qml-module-qtgraphicaleffects qml-module-qtcharts qml-module-qtqml-models2
  qml-module-qttest qml-module-qt-labs-settings qml-module-qtquick-controls
  libxlsxwriter-dev zlib1g-dev libmodbus-dev mbpoll
  python3 python3-openpyxl python3-xlsxwriter
  xvfb xauth x11-utils libgl1-mesa-dri clang libclang-rt-14-dev
  dpkg-dev file graphviz
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
