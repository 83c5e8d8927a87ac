#!/bin/sh
# Runs the Save bench (save_wait.exe) against the real window: on a private Xvfb (from
# $XVFB_FIRST_DISPLAY on) under a window manager (openbox, installed when missing: without
# one Wine waits two seconds for every window it hides, the question box's included), in a
# Wine prefix of its own that draws through the X11 driver (build/save-wait-prefix), and
# leaves a picture of the screen after the last Save in build/save-wait.png. Build first
# (tools/test). With SAVE_WAIT_BEFORE naming another build's Sorvanta.exe (a path here), the
# cases of folders and display sizes take turns with it. Usage:
# bench/save_wait.sh [runs] [200|400|folders|displays...]
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD_DIR:-$ROOT/build}

if ! command -v openbox >/dev/null 2>&1; then
    if [ "$(id -u)" = 0 ]; then as_root=; else as_root=sudo; fi
    $as_root apt-get install -y -q --no-install-recommends openbox imagemagick >/dev/null
fi

. "$ROOT/tools/wine-env"
wine_prefix "$BUILD/save-wait-prefix" save_wait
XVFB_PID=""
WM_PID=""
trap 'wineserver -k >/dev/null 2>&1 || true; [ -z "$WM_PID" ] || kill "$WM_PID" 2>/dev/null || true; [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true' EXIT INT TERM
xvfb_private save_wait || exit 1
openbox >/dev/null 2>&1 &
WM_PID=$!
wine_start_server

if [ -n "${SAVE_WAIT_BEFORE:-}" ]; then
    SORVANTA_SAVE_WAIT_BEFORE=$(winepath -w "$SAVE_WAIT_BEFORE")
    export SORVANTA_SAVE_WAIT_BEFORE
fi
status=0
SORVANTA_SAVE_WAIT_SHOT=$(winepath -w "$BUILD/save-wait.bmp") wine "$BUILD/cmake/bench/save_wait.exe" "$@" || status=$?
[ ! -f "$BUILD/save-wait.bmp" ] || convert "$BUILD/save-wait.bmp" "$BUILD/save-wait.png" && rm -f "$BUILD/save-wait.bmp"
exit $status
