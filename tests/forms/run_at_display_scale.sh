#!/bin/bash
# Runs a Windows test program at a display scale, in a Wine prefix and on a display of its own (the
# scale is the prefix's), with the desktop's fonts as tools/screenshots.sh has them.
#
#   run_at_display_scale.sh STATE_DIR DPI PROGRAM [ARGUMENTS...]
set -euo pipefail
state=$1
dpi=$2
shift 2
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
wine_run=$tools/wine-run.sh
unset DISPLAY
trap '"$wine_run" --stop "$state"' EXIT

"$wine_run" "$state" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" \
    /f >/dev/null 2>&1
"$tools/wine-desktop-fonts.sh" "$state" "$dpi"
"$wine_run" "$state" "$@"
