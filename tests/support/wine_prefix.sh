#!/bin/bash
# Makes the Wine prefix a Windows build's tests run in ($WINEPREFIX), and
# sets in it what Qt must find there. Wine does not hand the programs it
# starts the variables of the Linux environment whose names begin with QT_,
# so Qt's plugin folder is set where Windows keeps a user's variables.
#
#   wine_prefix.sh WINE QT_PLUGIN_FOLDER
set -eu
wine="$1" plugins="$2"
"$wine" wineboot --init </dev/null >/dev/null 2>&1
"$wine" reg add 'HKCU\Environment' /v QT_PLUGIN_PATH /d "Z:${plugins//\//\\}" /f </dev/null >/dev/null 2>&1
# wineboot returns before the prefix's registry is on disk.
"${wine%/*}/wineserver64" -w 2>/dev/null || "${wine%/*}/wineserver" -w 2>/dev/null || true
