#!/usr/bin/env bash
# The files the desktop reads validate with the desktop's own tools, the icons have the
# sizes their folders claim, and the manual page holds every option of --help.
# Usage: desktop_files_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1
build=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$source/desktop/tovanix.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$source/desktop/org.tovanix.Tovanix.metainfo.xml" || fail "AppStream metadata"

# The screenshot the metadata shows is one of the window's pictures.
shot=$(sed -n 's|.*<image>.*/\([^/<]*\)</image>.*|\1|p' "$source/desktop/org.tovanix.Tovanix.metainfo.xml")
[ -n "$shot" ] && [ -f "$source/docs/screenshots/$shot" ] || fail "screenshot $shot is not in docs/screenshots/"

for size in 16 22 24 32 48 64 128 256; do
  icon=$build/desktop/icons/hicolor/${size}x${size}/apps/tovanix.png
  [ -f "$icon" ] || fail "no ${size} px icon"
  [[ $(file -b "$icon") == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] || fail "$icon: $(file -b "$icon")"
done

manual=$(zcat "$build/tools/tovanix-cli/tovanix-cli.1.gz")
options=$("$build/tools/tovanix-cli/tovanix-cli" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
for option in $options; do
  [[ $manual == *"${option//-/\\-}"* ]] || fail "the manual page lacks $option"
done
echo "desktop entry, metadata, $(wc -w <<<"$options") options in the manual page"
