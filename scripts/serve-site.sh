#!/usr/bin/env bash
# Serves the local vendor site (site/) on 127.0.0.1 with busybox httpd, in the foreground
# until stopped. The served copy (build/site/) has the site's addresses filled in and its
# scripts signed with a key pair kept in the user's config folder, made on first use:
# no secret key ever enters the repository.
#
# Usage: scripts/serve-site.sh [--port PORT] [--dist PROGRAM_FOLDER] [--build BUILD_DIR]
#   --port   first port to try (default $TOVANIX_SITE_PORT or 8731; the next free one is used)
#   --dist   also write PROGRAM_FOLDER/data/vendor.ini, pointing that program at the site
#            with the matching public key
#   --build  build folder holding (or to receive) the signing tools (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."

port=${TOVANIX_SITE_PORT:-8731}
dist=""
build=build/release
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=$2; shift 2 ;;
    --dist) dist=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--port PORT] [--dist PROGRAM_FOLDER] [--build BUILD_DIR]" >&2; exit 2 ;;
  esac
done

tools=$build/tools/script-signing
if [ ! -x "$tools/tovanix-script-sign" ] || [ ! -x "$tools/tovanix-script-keygen" ]; then
  ./scripts/deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVANIX_TESTS=OFF -DTOVANIX_BENCH=OFF >/dev/null
  cmake --build "$build" --target script_keygen script_sign >/dev/null
fi
command -v busybox >/dev/null || ./scripts/deps.sh

# The site's own key pair: private to this user, outside any repository.
key_dir="${XDG_CONFIG_HOME:-$HOME/.config}/tovanix-site"
key="$key_dir/script-signing-key.pem"
if [ ! -f "$key" ]; then
  mkdir -p "$key_dir"
  chmod 0700 "$key_dir"
  "$tools/tovanix-script-keygen" "$key" >/dev/null
  echo "serve-site: made the site's signing key $key" >&2
fi
public_key=$("$tools/tovanix-script-sign" --public-key "$key")

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
last=$((port + 20))
while port_in_use "$port"; do
  port=$((port + 1))
  if [ "$port" -gt "$last" ]; then echo "serve-site: no free port found" >&2; exit 1; fi
done
base="http://127.0.0.1:$port/"

served=build/site
rm -rf "$served"
mkdir -p "$served"
cp -rL site/. "$served/"
find "$served" -type f \( -name '*.xml' -o -name '*.html' \) -exec sed -i "s|@BASE@|$base|g" {} +
for script in "$served"/scripts/*; do
  case "$script" in *.sig) continue ;; esac
  if [ -f "$script" ]; then "$tools/tovanix-script-sign" "$key" "$script" >/dev/null; fi
done

if [ -n "$dist" ]; then
  mkdir -p "$dist/data"
  cat >"$dist/data/vendor.ini" <<INI
# Written by scripts/serve-site.sh: this program's vendor is the local site.
host=127.0.0.1
base=$base
script_key=$public_key
INI
fi

echo "serve-site: vendor site at $base (files in $served)" >&2
exec busybox httpd -f -p "127.0.0.1:$port" -h "$served"
