#!/bin/bash
# The Windows build's browser under Wine on a virtual X display, as a user
# meets it: the menu appears, an archive window opens from its entry, Exit
# ends the program; its placement lands in Wine's registry below
# HKEY_CURRENT_USER\Quorvel_Vt1 as REG_SZ texts (read back with wine reg
# query), and a placement put there is where the window opens next run.
# Also: the program is one of the GUI subsystem (no console window) with
# its icon in the .exe. Screenshots of the menu and the archive window go
# to SHOTS when given.
#
# The runs have a Wine prefix of their own (PREFIX, made when missing), and
# so a Wine server of their own: Wine's desktop process stays on the X
# display of the first program its server started, and the other tests'
# programs run on other displays.
#
#   browser_under_wine.sh WINE PROGRAM.exe OBJDUMP PREFIX [SHOTS]
#     (run under tests/support/with_xvfb.sh)
set -u
wine=$1 program=$2 objdump=$3 shots=${5:-}
export WINEPREFIX=$4
folder=$(dirname "$program")
pid=
server() { "${wine%/*}/wineserver64" "$@" 2>/dev/null || "${wine%/*}/wineserver" "$@"; }
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  server -k
}
trap cleanup EXIT
server -k  # one left on another display by an earlier run
"$wine" wineboot --init </dev/null >/dev/null 2>&1
fail() { echo "browser under Wine: $*" >&2; exit 1; }
source "$(dirname "$0")/../desktop/wait_until.sh"

# The program's kind and icon, as Windows reads them from the .exe.
"$objdump" -p "$program" | grep -q 'Subsystem.*(Windows GUI)' ||
  fail "not a program of the GUI subsystem: $("$objdump" -p "$program" | grep Subsystem)"
"$objdump" -h "$program" | grep -q '\.rsrc' || fail "no resources (no icon) in the .exe"

reg() { "$wine" reg "$@" </dev/null 2>/dev/null | tr -d '\r'; }
key='HKCU\Quorvel_Vt1'
reg delete "$key" /f >/dev/null

windows() { xdotool search --onlyvisible --name '^Quorvel DISC$' 2>/dev/null; }
count_is() { (( $(windows | wc -l) == $1 )); }
is_gone() { ! kill -0 "$pid" 2>/dev/null; }
click_in() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
corner() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    END { print x "," y }'
}

# One run: the menu, Database Recensioni, the reviews window's corner
# noted, its Chiudi (it opens over the menu), then the menu's Exit.
run() {
  (cd "$folder" && exec "$wine" "$program") &
  pid=$!
  wait_until "the menu" count_is 1
  local menu reviews
  menu=$(windows)
  [[ -n $shots && $1 == 1 ]] && import -window root "$shots/menu.png"
  click_in "$menu" 40 85
  wait_until "the reviews window" count_is 2
  for w in $(windows); do [[ $w != "$menu" ]] && reviews=$w; done
  sleep 0.5  # its first paint
  [[ -n $shots && $1 == 1 ]] && import -window root "$shots/reviews.png"
  reviews_corner=$(corner "$reviews")
  click_in "$reviews" 40 367
  wait_until "the reviews window closed" count_is 1
  click_in "$menu" 40 367
  wait_until "the program's end" is_gone
  wait "$pid"
  local status=$?
  pid=
  ((status == 0)) || fail "run $1 ended with status $status"
}

run 1
echo "run 1: the reviews window opened at $reviews_corner"
stored=$(reg query "$key\\FormReviews")
echo "$stored"
grep -Eq '^ +NormPos[^ ]* +REG_SZ +-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+$' <<<"$stored" ||
  fail "no NormPos text of FormReviews in the registry"
grep -Eq '^ +Visible +REG_SZ +[01]$' <<<"$stored" || fail "no Visible text of FormReviews"

# The stored rectangle is the window's frame; the corner measured is its
# client area's: the difference is the frame's (Wine's title bar).
first_frame=$(awk '$1 == "NormPos" { print $3 }' <<<"$stored")
read -r dx dy < <(awk -F, -v c="$reviews_corner" -v f="$first_frame" \
  'BEGIN { split(c, a, ","); split(f, b, ","); print a[1] - b[1], a[2] - b[2] }')
echo "frame to client area: $dx,$dy"

# A corner of the user's: the window opens there, and ends there again.
for name in $(awk '$2 == "REG_SZ" && $1 ~ /^NormPos/ { print $1 }' <<<"$stored"); do
  reg add "$key\\FormReviews" /v "$name" /t REG_SZ /d 300,200,936,653 /f >/dev/null
done
run 2
echo "run 2: the reviews window opened at $reviews_corner"
[[ $reviews_corner == "$((300 + dx)),$((200 + dy))" ]] ||
  fail "the stored frame corner 300,200 was not taken: its client area is at $reviews_corner"
grep -Eq '^ +NormPos[^ ]* +REG_SZ +300,200,' <<<"$(reg query "$key\\FormReviews")" ||
  fail "the corner was not kept: $(reg query "$key\\FormReviews")"
echo "browser under Wine: menu, archive window, Exit and the registry's placement as expected"
