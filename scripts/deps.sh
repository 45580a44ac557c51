#!/usr/bin/env bash
# Installs the Debian packages the project needs. apt-get runs only when something is
# missing, so a second run costs a dpkg query and nothing else.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev libgl-dev libx11-dev libxcb1-dev
  liblua5.3-dev libtinyxml2-dev libzip-dev zlib1g-dev
  libcurl4-openssl-dev libssl-dev ca-certificates libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  ffmpeg fonts-wqy-microhei fonts-dejavu-core xdg-utils busybox xvfb xdotool
  qt6-translations-l10n
  dpkg-dev file desktop-file-utils appstream help2man dbus-daemon
  parallel openssh-server openssh-client slurm-wlm munge procps bc jq
  clang libclang-rt-14-dev
  at-spi2-core python3-pyatspi
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
