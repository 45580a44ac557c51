#!/usr/bin/env bash
# Lays out the program folder: the programs, data/, lang/ and a link "ffmpeg" to the
# system's converter: a portable copy. While the folder is writable the log, crash reports
# and downloaded scripts live in it (an installed copy keeps them in the user's folders).
# Usage: scripts/assemble-dist.sh BUILD_DIR DIST_DIR
set -euo pipefail
build=$1
dist=$2
mkdir -p "$dist/data" "$dist/lang"
for program in ui/tovanix tools/tovanix-cli/tovanix-cli tools/tovanix-probe/tovanix-probe; do
  [ -x "$build/$program" ] && install -m 0755 "$build/$program" "$dist/"
done
# Keep files the program wrote (downloaded scripts, catalogue) unless the source is newer.
cp -ru data/. "$dist/data/"
cp -r lang/. "$dist/lang/"
ffmpeg_path=$(command -v ffmpeg || true)
[ -n "$ffmpeg_path" ] && ln -sfn "$ffmpeg_path" "$dist/ffmpeg"
exit 0
