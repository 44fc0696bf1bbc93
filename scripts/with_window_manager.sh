#!/usr/bin/env bash
# Runs a command on a virtual display of its own under a window manager, for the tests that need real
# window frames (dialog placement): xvfb-run gives the display and openbox frames the windows; the
# command starts once openbox manages the screen. The command's status is this script's.
set -euo pipefail
if [ "${1-}" = --inside ]; then
    shift
    openbox >/dev/null 2>&1 &
    wm=$!
    # Windows mapped before openbox manages the screen may never learn their frames.
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.05
    done
    status=0
    QT_QPA_PLATFORM=xcb "$@" || status=$?
    kill "$wm" 2>/dev/null || true
    exit "$status"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
