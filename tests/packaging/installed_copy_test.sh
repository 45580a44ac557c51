#!/usr/bin/env bash
# An installed copy used as a user uses it: read-only, from its own tree, with a home of
# its own. The tree comes from `cmake --install` or from a Debian package.
# Usage: installed_copy_test.sh install BUILD_DIR | package BUILD_DIR
set -euo pipefail
mode=$1
source=$2

work=$(mktemp -d)
cleanup() { chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

root=$work/root
case $mode in
  install) cmake --install "$source" --prefix "$root/usr" >/dev/null ;;
  package)
    deb=$("$(dirname "$0")/../../scripts/package.sh" --from "$source" "$work/package")
    [[ $(basename "$deb") =~ ^tovanix_[0-9.]+_$(dpkg --print-architecture)\.deb$ ]] || fail "package named $deb"
    depends=$(dpkg-deb -f "$deb" Depends)
    for needed in ffmpeg libc6 libqt6core6 libavformat59 libswscale6; do
      [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "the package does not depend on $needed: $depends"
    done
    dpkg-deb -x "$deb" "$root"
    ;;
  *) fail "unknown mode $mode" ;;
esac
prefix=$root/usr

for file in bin/tovanix bin/tovanix-cli libexec/tovanix/tovanix-probe share/tovanix/data/script.xml share/tovanix/data/EncodeParamInfos.dat \
            share/tovanix/lang/en.ini; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
[ ! -e "$prefix/share/tovanix/data/vendor.ini" ] || fail "a developer's vendor.ini was installed"
for file in share/applications/tovanix.desktop share/metainfo/org.tovanix.Tovanix.metainfo.xml \
            share/icons/hicolor/16x16/apps/tovanix.png share/icons/hicolor/256x256/apps/tovanix.png \
            share/man/man1/tovanix-cli.1.gz; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done

mkdir -p "$work/in" "$work/home"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i testsrc=size=160x120:rate=10 -t 1 \
  -pix_fmt yuv420p "$work/in/clip.mp4"

# The probe service runs from the tree with the libraries the package depends on.
answer=$(printf 'probe\t136\t90\t%s\t%s\n' "$work/in/clip.mp4" "$work/preview.jpg" |
  ASAN_OPTIONS=detect_leaks=0 "$prefix/libexec/tovanix/tovanix-probe" 2>/dev/null || true)
[[ $answer == "answer"$'\t'"1"$'\t'*"Duration: 00:00:01.00"*"160x120"* ]] || fail "the probe service answered: $answer"
[ -s "$work/preview.jpg" ] || fail "the probe service wrote no preview"

chmod -R a-w "$root"
touch "$work/before"
sleep 1  # file times of one second apart at least, for the "nothing written" check

# The user's folders are all left to their defaults below the new home.
status=0
env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_DATA_HOME HOME="$work/home" \
  "$prefix/bin/tovanix-cli" -q -f mp4 -o "$work/out" "$work/in/clip.mp4" >"$work/cli.txt" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/cli.txt" >&2; fail "tovanix-cli ended with status $status"; }

[ -s "$work/out/clip.MP4" ] || fail "no output"
report=$(ffmpeg -hide_banner -nostdin -i "$work/out/clip.MP4" 2>&1 || true)
[[ $report == *"Video: h264"* ]] || fail "the output is no H.264 video: $report"

log=$work/home/.local/state/tovanix/quarvel.txt
[ -s "$log" ] || fail "no log in \$XDG_STATE_HOME/tovanix/"
# The log is UTF-16LE; its converter line names the converter found on PATH.
log_text=$(tr -d '\0' <"$log")
[[ $log_text == *"\"$(command -v ffmpeg)\" -i \"$work/in/clip.mp4\""* ]] || fail "the log has no converter command: $log_text"
[ -s "$work/home/.local/share/tovanix/data/script.xml" ] || fail "the catalogue was not copied to \$XDG_DATA_HOME/tovanix/"
written=$(find "$root" -newer "$work/before" | head -5)
[ -z "$written" ] || fail "written into the installed tree: $written"
echo "installed copy ($mode): converted, log in $log"
