#!/usr/bin/env bash
# The program on a private X server and a private session bus with the accessibility bus
# (at-spi2-core) behind it, worked by AccessibilityBusClient.py as a screen reader would.
# Usage: AccessibilityBusTest.sh <program> <source folder>
set -euo pipefail
program=$1
source_dir=$2
for tool in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || [ -x "$tool" ] || { echo "needs $tool (scripts/deps.sh installs it)"; exit 77; }
done
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || { echo "needs python3-pyatspi (scripts/deps.sh installs it)"; exit 77; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it takes clients.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }

# A program folder of its own: what the program keeps beside itself (its kept queue, the
# log) starts empty every run, and a run never meets rows an earlier one left.
mkdir -p "$work/program"
cp "$program" "$work/program/tovanix"
built=$(cd "$(dirname "$program")" && pwd)
for item in data lang ffmpeg tovanix-probe; do
  if [ -e "$built/$item" ]; then ln -s "$built/$item" "$work/program/$item"; fi
done
program="$work/program/tovanix"

mkdir -p "$work/out" "$work/runtime" "$work/config/Local AppWizard-Generated Applications" "$work/media"
chmod 700 "$work/runtime"
printf '[main]\nsavepath=%s/out/\nlanguage=English\n' "$work" \
  > "$work/config/Local AppWizard-Generated Applications/Tovanix.ini"
ffmpeg -loglevel error -nostdin -y -f lavfi -i testsrc=size=320x180:rate=25 -f lavfi -i sine -t 1 \
  -c:v libx264 -c:a aac "$work/media/clip.mp4"

export DISPLAY=":$(head -n1 "$work/display")" HOME="$work" XDG_CONFIG_HOME="$work/config" \
  XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
unset QT_QPA_PLATFORM
export PROGRAM="$program" CLIP="$work/media/clip.mp4" OUT="$work/out" CLIENT="$source_dir/tests/ui/AccessibilityBusClient.py"
status=0
dbus-run-session -- bash -c '
  "$PROGRAM" "$CLIP" >"$TMPDIR/program.log" 2>&1 &
  program_pid=$!
  status=0
  timeout 240 /usr/bin/python3 "$CLIENT" "$OUT" || status=$?
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  [ "$status" -eq 0 ] || tail -n 20 "$TMPDIR/program.log"
  exit "$status"
' 2> >(grep -v -e "fd limit" -e "Activating service" -e "Successfully activated" -e "SpiRegistry daemon" >&2) || status=$?
# A failure says whether the X server was still there, and what it said.
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
  case "$(ps -o stat= -p "$xvfb_pid" 2>/dev/null || true)" in
    "" | Z*) echo "the X server $DISPLAY had ended" ;;
    *) echo "the X server $DISPLAY still runs" ;;
  esac
  tail -n 5 "$work/xvfb.log"
fi
exit "$status"
