# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by every script that runs a program on a private X server. Starts Xvfb
# on a free display and gives the run private folders (home, temporary files,
# runtime, configuration) and no session bus, so that nothing of the user's is
# read or left behind and parallel runs do not collide.
#   xsession_start FOLDER [WxHxDEPTH]  exports DISPLAY, HOME, TMPDIR, XDG_*, ...
#   xsession_stop                      ends the X server; safe to call twice
# xsession_start returns 1, with Xvfb's own words on standard error, when the
# server does not come up within 15 seconds.

xsession_pid=

xsession_start() {
    local folder=$1 size=${2:-1024x768x24}
    local deadline=$((SECONDS + 15))
    mkdir -p "$folder"
    # -displayfd writes the free display's number once the server is ready.
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset 3>"$folder/display" \
        2>"$folder/xvfb.log" &
    xsession_pid=$!
    until grep -q . "$folder/display" 2>/dev/null; do
        if ! kill -0 "$xsession_pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
            echo "Xvfb did not start: $(cat "$folder/xvfb.log")" >&2
            return 1
        fi
        sleep 0.05
    done
    DISPLAY=":$(head -n 1 "$folder/display")"
    export DISPLAY
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
    export HOME="$folder/home" TMPDIR="$folder/tmp" XDG_RUNTIME_DIR="$folder/xdg"
    export XDG_CONFIG_HOME="$folder/home/.config" XDG_DATA_HOME="$folder/home/.local/share"
    export XDG_CACHE_HOME="$folder/home/.cache"
    # No session bus: Qt would start a bus daemon that outlives the run.
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    mkdir -p "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR"
    chmod 700 "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR"
}

xsession_stop() {
    if [ -n "$xsession_pid" ]; then
        kill "$xsession_pid" 2>/dev/null || true
        wait "$xsession_pid" 2>/dev/null || true
    fi
    xsession_pid=
}

# For every script that waits for the program's window; and for scripts that
# judge a window by its colours, with no window manager (the X window is then the
# menu bar over the client area).
#   xsession_window TITLE CLIENT_HEIGHT [PID]  waits for a shown window of that
#       name and sets xwin, xrect (its screen rectangle) and cx cy (the client
#       area's origin); returns 2 as soon as process PID, the program, has ended
#   xsession_click X Y                   clicks at client coordinates
#   xsession_wait_colours WANT [SHUN]    waits until the window's part of the screen
#       shows every colour in WANT and none in SHUN ("#RRGGBB" lists), the last
#       screenshot kept in $xsession_shot
# Both waits give up after $patience seconds (15 unless set) and return 1.
xwin='' xrect='' cx=0 cy=0 xsession_shot=''

xsession_window() {
    local name=$1 client_height=$2 pid=${3:-} deadline=$((SECONDS + ${patience:-15}))
    # shellcheck disable=SC2034 # set by getwindowgeometry, unused
    local X Y WIDTH HEIGHT SCREEN WINDOW
    until xwin=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1) &&
        [ -n "$xwin" ]; do
        [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || return 2
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
    eval "$(xdotool getwindowgeometry --shell "$xwin")"
    xrect="${WIDTH}x${HEIGHT}+${X}+${Y}"
    cx=$X cy=$((Y + HEIGHT - client_height))
}

xsession_click() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; }

xsession_wait_colours() {
    local want=$1 shun=${2:-} c seen ok deadline=$((SECONDS + ${patience:-15}))
    xsession_shot=${TMPDIR:-/tmp}/xsession-shot.png
    while :; do
        import -silent -window root -crop "$xrect" +repage "$xsession_shot"
        seen=$(convert "$xsession_shot" -format %c histogram:info:- | awk '{ print $3 }')
        ok=yes
        for c in $want; do grep -qix "$c" <<<"$seen" || ok=no; done
        for c in $shun; do grep -qix "$c" <<<"$seen" && ok=no; done
        [ $ok = no ] || return 0
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}
