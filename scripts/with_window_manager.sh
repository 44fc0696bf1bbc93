#!/usr/bin/env bash
# Runs a command on a virtual display of its own under a window manager, for the tests that need real
# window frames (dialog placement) and for scripts/run.sh where there is no display: Xvfb gives the
# display and openbox frames the windows; the command starts only once openbox manages the screen. The
# command's status is this script's; a display or a window manager that does not come in time is told on
# stderr and ends the script with status 1, before the command runs.
#
# Every wait is bounded, so a loaded machine gets a message rather than a test's timeout:
# the display within 60 s, openbox within 60 s (started again when it ends before it manages the screen).
set -euo pipefail

readonly display_seconds=60 manager_seconds=60

say() { printf 'with_window_manager: %s\n' "$*" >&2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/with_window_manager.XXXXXX")
xvfb=
wm=
finish() {
    local pid
    for pid in $wm $xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

# Xvfb chooses the display number itself (-displayfd): it takes the first one whose listening socket it
# can bind (a running server's refuses it: "server already running") and writes the number once it
# accepts connections, so scripts started together never share a display, as a free number chosen
# before the server starts (xvfb-run -a) can be. The server reads every cookie in its file whatever
# display the entry names; the command's entry names the display it got.
cookie=$(mcookie)
touch "$work/server" "$work/client"
xauth -q -f "$work/server" add :0 . "$cookie"
mkfifo "$work/display"
exec 3<>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$work/server" >"$work/xvfb.log" 2>&1 &
xvfb=$!
number=
part=
for ((waited = 0; waited < display_seconds; waited++)); do
    # A read that times out keeps what it got of the line: the rest follows.
    if read -r -t 1 part <&3; then
        number+=$part
        break
    fi
    number+=$part
    kill -0 "$xvfb" 2>/dev/null || break
done
exec 3<&-
if ! [[ $number =~ ^[0-9]+$ ]] || ! kill -0 "$xvfb" 2>/dev/null; then
    say "Xvfb gave no display (after ${waited} s, display number \"$number\"); its output:"
    tail -n 20 "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number" XAUTHORITY="$work/client"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"

# openbox manages the screen once the root names its check window and that window names itself: then
# it redirects every window mapped from now on. A window mapped before may never learn its frame, so
# the command does not start without it.
managed() {
    local id
    id=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
    id=${id##*# }
    [[ $id == 0x* ]] || return 1
    [[ $(xprop -id "$id" -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"# $id" ]]
}
deadline=$((SECONDS + manager_seconds))
starts=0
until [ -n "$wm" ] && kill -0 "$wm" 2>/dev/null && managed; do
    if [ "$SECONDS" -ge "$deadline" ]; then
        say "openbox did not manage display $DISPLAY within ${manager_seconds} s ($starts start(s)); its output:"
        tail -n 20 "$work/openbox.log" >&2
        exit 1
    fi
    if [ -z "$wm" ] || ! kill -0 "$wm" 2>/dev/null; then
        # An openbox that ended is started again a second later.
        if [ -n "$wm" ]; then
            wait "$wm" 2>/dev/null || true
            sleep 1
        fi
        openbox >>"$work/openbox.log" 2>&1 &
        wm=$!
        starts=$((starts + 1))
    fi
    sleep 0.05
done

status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
kill -0 "$wm" 2>/dev/null || say "openbox ended while the command ran: windows mapped after that had no frames"
exit "$status"
