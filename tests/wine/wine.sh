# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the scripts that run Windows builds under Wine. A fresh Wine prefix
# per run, inside the run's own folder, made for the tests: the Windows Qt's and
# the compiler's libraries on the path, the Liberation fonts for Qt's offscreen
# platform, no downloads of Wine's optional parts.
#   wine_start FOLDER [QT_PREFIX]  exports WINEPREFIX, ...; with a Qt prefix, a
#                                  WINEPATH to its libraries and the compiler's
#   wine_stop                     ends every Wine process of the prefix
# Call xsession_start first: Wine's desktop needs the X server.

wine_prefix=

# Run directly, not through a function, where the process id must be Wine's own.
readonly wine_loader=/usr/lib/wine/wine64
wine() { "$wine_loader" "$@"; }

# A Linux path as the Windows programs see it: Wine maps the root to drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

wine_start() {
    local folder=$1 qt=${2:-}
    export WINEPREFIX="$folder/wine" WINEDEBUG=-all WINEARCH=win64
    export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe="
    wine_prefix=$WINEPREFIX
    if [ -n "$qt" ]; then
        local runtime
        runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
        WINEPATH="$(windows_path "$qt/bin");$(windows_path "$runtime");$(windows_path /usr/x86_64-w64-mingw32/lib)"
        export WINEPATH
    fi
    wine wineboot --init >"$folder/wineboot.log" 2>&1 || {
        cat "$folder/wineboot.log" >&2
        return 1
    }
    # Wine drops every variable named QT_* on its way to a Windows program, so
    # the prefix's own environment carries it.
    wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /t REG_SZ \
        /d "$(windows_path /usr/share/fonts/truetype/liberation2)" /f >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
}

wine_stop() {
    [ -n "$wine_prefix" ] || return 0
    WINEPREFIX=$wine_prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
    WINEPREFIX=$wine_prefix /usr/lib/wine/wineserver -w 2>/dev/null || true
    wine_prefix=
}
