#!/bin/bash
# The Windows installer under Wine, run silently as a user without
# administrator rights would: it puts the programs in the user's programs
# folder with a Start-menu entry and an uninstall entry, the installed tool
# reads the installed samples, the installed browser shows its menu and
# ends by its Exit, and the uninstaller, run silently too, leaves none of it
# behind. The runs have a Wine prefix of their own (PREFIX, made anew).
#
#   installer_under_wine.sh WINE SETUP.exe PREFIX
#     (run under tests/support/with_xvfb.sh)
set -u
wine=$1 setup=$2
export WINEPREFIX=$3 WINEDEBUG=-all
fail() { echo "installer under Wine: $*" >&2; exit 1; }
server() { "${wine%/*}/wineserver64" "$@" 2>/dev/null || "${wine%/*}/wineserver" "$@"; }
trap 'server -k' EXIT
rm -rf "$WINEPREFIX"
"$wine" wineboot --init </dev/null >/dev/null 2>&1
unix() { "${wine%/*}/winepath" -u "$1" 2>/dev/null || "$wine" winepath -u "$1"; }
folder_of() { "$wine" cmd /c echo "%$1%" </dev/null 2>/dev/null | tr -d '\r'; }

programs="$(unix "$(folder_of LOCALAPPDATA)\\Programs\\Quorvel DISC")"
menu="$(unix "$(folder_of APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Quorvel DISC")"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuorvelDisc'

"$wine" "$setup" /S </dev/null || fail "the installer failed"
server -w
for file in quorvel-disc.exe quorvel-dbf.exe Qt6Widgets.dll platforms/qwindows.dll reviews.dbf \
            LICENSE.txt Uninstall.exe; do
  [[ -f $programs/$file ]] || fail "not installed: $programs/$file"
done
[[ -f "$menu/Quorvel DISC.lnk" ]] || fail "no Start-menu entry in $menu"
"$wine" reg query "$uninstall_key" </dev/null 2>/dev/null | grep -q UninstallString ||
  fail "no uninstall entry"
(cd "$programs" && "$wine" quorvel-dbf.exe check reviews.dbf company.dbf </dev/null) ||
  fail "the installed tool failed"
source "$(dirname "$0")/../desktop/wait_until.sh"
(cd "$programs" && exec "$wine" quorvel-disc.exe) &
pid=$!
menu_shown() { xdotool search --onlyvisible --name '^Quorvel DISC$' >/dev/null 2>&1; }
wait_until "the installed browser's menu" menu_shown
xdotool mousemove --window "$(xdotool search --onlyvisible --name '^Quorvel DISC$' | head -1)" \
  40 367 click 1
is_gone() { ! kill -0 "$pid" 2>/dev/null; }
wait_until "the installed browser's end" is_gone
wait "$pid" || fail "the installed browser ended with status $?"
echo "installed in $programs, with its Start-menu entry and its uninstall entry; it runs"

"$wine" "$programs/Uninstall.exe" /S </dev/null || fail "the uninstaller failed"
server -w  # the uninstaller finishes in a copy of itself
[[ ! -e $programs ]] || fail "left behind: $(find "$programs" | head)"
[[ ! -e $menu ]] || fail "the Start-menu folder is left"
! "$wine" reg query "$uninstall_key" </dev/null >/dev/null 2>&1 || fail "the uninstall entry is left"
! "$wine" reg query 'HKCU\Quorvel_Vt1' </dev/null >/dev/null 2>&1 || fail "the placement is left"
echo "installer under Wine: installed, run and uninstalled without leftovers"
