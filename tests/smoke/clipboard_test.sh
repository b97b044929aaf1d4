#!/bin/bash
# Copying a field text of the real program through the X display's own
# clipboard, as a user copies a title:
#   - a drag over the reviews window's title selects its start, which the
#     display's primary selection then holds, and Ctrl+C puts the same text
#     on the clipboard;
#   - Ctrl+A in the title and the context menu's "Copia" (its first entry,
#     taken with Enter) put the whole title on the clipboard.
# The clipboard is read by xclip, another client of the display, while the
# program runs; the title expected is the first record's, read by the
# command-line tool.
#
#   clipboard_test.sh PROGRAM QUORVEL_DBF REVIEWS_DBF
#     (run under tests/support/with_xvfb.sh)
set -u

program=$(realpath -- "$1")
dbftool=$(realpath -- "$2")
reviews=$(realpath -- "$3")
fail() { echo "clipboard: $*" >&2; [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null; exit 1; }
source "$(dirname "$0")/../desktop/wait_until.sh"

export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

title=$("$dbftool" dump --format tsv "$reviews" | sed -n 2p | cut -f1)
[[ -n $title ]] || fail "no title in $reviews"

cd "$XDG_CONFIG_HOME"
"$program" &
pid=$!

windows() { xdotool search --onlyvisible --name '^Quorvel DISC$' 2>/dev/null; }
wait_until "the menu" eval '[[ -n $(windows) ]]'
menu=$(windows | head -1)
xdotool mousemove --window "$menu" 40 85 click 1  # Database Recensioni
wait_until "the reviews window" eval '(( $(windows | wc -l) >= 2 ))'
for w in $(windows); do [[ $w != "$menu" ]] && reviews_window=$w; done
eval "$(xdotool getwindowgeometry --shell "$reviews_window")"  # X, Y of its client area

clipboard() { xclip -o -selection "$1" 2>/dev/null; }
holds() { [[ $(clipboard "$1") == "$2" ]]; }

# The title (DBText1) starts at 120,84 and is 23 pixels high: a drag from
# its left edge to 60 pixels in.
xdotool mousemove $((X + 120)) $((Y + 95)) mousedown 1
xdotool mousemove $((X + 150)) $((Y + 95))
xdotool mousemove $((X + 180)) $((Y + 95)) mouseup 1
wait_until "a primary selection" eval '[[ -n $(clipboard primary) ]]'
start=$(clipboard primary)
[[ $title == "$start"* && ${#start} -lt ${#title} ]] ||
  fail "the drag selected '$start', not the start of '$title'"
xdotool key ctrl+c
wait_until "the selection on the clipboard (it holds '$(clipboard clipboard)')" holds clipboard "$start"
echo "clipboard: a drag selected '$start'; Ctrl+C copied it"

# Everything, through the context menu.
xdotool key ctrl+a
wait_until "the whole title selected" holds primary "$title"
printf '' | xclip -selection clipboard  # the clipboard emptied by another client
xdotool mousemove $((X + 130)) $((Y + 95)) click 3
sleep 0.5
xdotool key Down Return
wait_until "'Copia' to copy the title (the clipboard holds '$(clipboard clipboard)')" \
  holds clipboard "$title"
echo "clipboard: Ctrl+A and 'Copia' copied '$title'"

# The window's keys still work with the title focused: Alt+C closes it (it
# lies over the menu), and the program ends through the menu's Exit.
xdotool key Right alt+c
wait_until "the reviews window closed" eval '(( $(windows | wc -l) == 1 ))'
xdotool mousemove --window "$menu" 40 367 click 1
wait_until "the program's end" eval '! kill -0 "$pid" 2>/dev/null'
wait "$pid"
status=$?
pid=
((status == 0)) || fail "the program ended with status $status"
