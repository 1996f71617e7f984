#!/bin/bash
# Gives the Wine prefix of STATE_DIR (as tools/wine-run.sh keeps it) the desktop's own fonts for a
# display of DPI dots per inch, as on Windows: Wine's Tahoma and Marlett (title-bar buttons) in the
# prefix's font folder, and metric-compatible stand-ins for the fonts Windows ships and Wine lacks.
# Wine's Tahoma Bold draws bold letters only 11 and 12 pixels high; at larger scales it is left
# out, so that Wine makes bold Tahoma from the regular face, as bold as Windows' Tahoma Bold.
# Programs started afterwards see the change.
#
#   wine-desktop-fonts.sh STATE_DIR DPI
set -euo pipefail
state=$1
dpi=$2
wine_run=$(dirname "$0")/wine-run.sh

fonts=$state/prefix/drive_c/windows/Fonts
if [[ ! -e $fonts/tahoma.ttf ]]; then
    "$wine_run" "$state" reg add 'HKCU\Software\Wine\Fonts\Replacements' \
        /v "Courier New" /d "Liberation Mono" /f >/dev/null 2>&1
    "$wine_run" "$state" reg add 'HKCU\Software\Wine\Fonts\Replacements' \
        /v "Trebuchet MS" /d "DejaVu Sans" /f >/dev/null 2>&1
fi
cp /usr/share/wine/fonts/*.ttf "$fonts/"
if ((dpi > 96)); then
    rm "$fonts/tahomabd.ttf"
fi
