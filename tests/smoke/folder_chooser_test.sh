#!/bin/bash
# The folder chooser the desktop entry's "Apri cartella…" action starts the
# program with (quorvel-disc --choose-folder), on a virtual X display:
#   - Escape in the chooser ends the program with status 0, no window shown;
#   - a folder without the archives, typed and confirmed, is the one read:
#     an archive's error report comes before the menu (the samples beside
#     the program would otherwise have been found);
#   - a folder holding the archives (upper-case copies of the samples) opens
#     the menu without an error, and Exit ends the program with status 0;
#   - a folder without the archives named on the command line: after the
#     error reports one box offers the chooser, whose folder is then read;
#     going on instead opens the menu.
#
#   folder_chooser_test.sh PROGRAM SAMPLES   (run under tests/support/with_xvfb.sh)
set -u

program=$(realpath -- "$1")
samples=$(realpath -- "$2")
fail() { echo "chooser: $*" >&2; [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null; exit 1; }

export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
mkdir -p "$work/empty" "$work/DISCO"
for a in reviews cd_demos patches company; do cp "$samples/$a.dbf" "$work/DISCO/${a^^}.DBF"; done
cd "$work"

# The first visible window whose name matches, waited for; empty when none
# comes while the program runs.
window_named() {
  for _ in $(seq 150); do
    local found
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [[ -n $found ]] && { echo "$found"; return; }
    kill -0 "$pid" 2>/dev/null || return
    sleep 0.2
  done
}

# Waits until WINDOW has the keyboard: keys sent before that are lost, and a
# path typed in part names another folder.
wait_for_keyboard() {  # WINDOW WHAT
  for _ in $(seq 150); do
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]] && return
    sleep 0.2
  done
  fail "$2 never had the keyboard"
}

# Waits for the chooser and for it to have the keyboard.
chooser_ready() {
  local chooser
  chooser=$(window_named '^Apri cartella$')
  [[ -n $chooser ]] || fail "no chooser titled 'Apri cartella'"
  wait_for_keyboard "$chooser" "the chooser"
}

# Starts the program with the chooser and waits until it can be typed in.
start_with_chooser() {
  "$program" --choose-folder &
  pid=$!
  chooser_ready
}

# Waits for the program to end; fails unless it ends with `expected`.
wait_for_end() {
  local expected=$1
  for _ in $(seq 150); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      local status=$?
      ((status == expected)) || fail "the program ended with status $status, not $expected"
      pid=
      return
    fi
    sleep 0.2
  done
  fail "the program did not end"
}

start_with_chooser
xdotool key Escape
wait_for_end 0
echo "chooser: Escape ends the program"

start_with_chooser
xdotool type --delay 10 "$work/empty"
xdotool key Return
# The error report bears the program's title, as the menu does, which
# would come first were the archives found.
report=$(window_named '^Quorvel DISC$')
[[ -n $report ]] || fail "no window after choosing a folder without archives"
eval "$(xdotool getwindowgeometry --shell "$report")"
((WIDTH != 632 || HEIGHT != 449)) || fail "the menu opened on a folder without archives"
kill "$pid"
wait "$pid" 2>/dev/null
pid=
echo "chooser: the folder chosen is the one read"

start_with_chooser
xdotool type --delay 10 "$work/DISCO"
xdotool key Return
menu=$(window_named '^Quorvel DISC$')
[[ -n $menu ]] || fail "no menu after choosing a folder"
sleep 0.5
[[ -z $(xdotool search --onlyvisible --name '^(Error|Warning)$' 2>/dev/null) ]] ||
  fail "an error box stands for a folder holding the archives"
eval "$(xdotool getwindowgeometry --shell "$menu")"
((WIDTH == 632 && HEIGHT == 449)) || fail "the first window is ${WIDTH}x${HEIGHT}, not the menu"
xdotool mousemove $((X + 40)) $((Y + 367)) click 1  # Uscita
wait_for_end 0
echo "chooser: a folder chosen opens the menu; Exit ends the program"

# A folder without the archives named on the command line: the four error
# reports, then one box that offers the chooser. The window of the program's
# title that is not the menu, waited for.
box_window() {  # [TRIES]: 150 by default, every 0.2 s
  for _ in $(seq "${1:-150}"); do
    local w
    for w in $(xdotool search --onlyvisible --name '^Quorvel DISC$' 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$w")"
      ((WIDTH != 632 || HEIGHT != 449)) && { echo "$w"; return; }
    done
    kill -0 "$pid" 2>/dev/null || return
    sleep 0.2
  done
}
menu_shown() { xdotool search --onlyvisible --name '^Quorvel DISC$' 2>/dev/null | while read -r w; do
  eval "$(xdotool getwindowgeometry --shell "$w")"; ((WIDTH == 632 && HEIGHT == 449)) && echo "$w"; done; }
# Closes the four error reports with Enter, one after the other; leaves the
# offer standing.
past_the_errors() {
  local n
  for n in 1 2 3 4; do
    local box
    box=$(box_window)
    [[ -n $box ]] || fail "no error report $n"
    [[ -z $(menu_shown) ]] || fail "the menu opened before the errors were told"
    wait_for_keyboard "$box" "error report $n"
    xdotool key Return
    for _ in $(seq 50); do [[ $(box_window 1) != "$box" ]] && break; sleep 0.1; done
  done
  local offer
  offer=$(box_window)
  [[ -n $offer ]] || fail "no offer to choose another folder after the errors"
  wait_for_keyboard "$offer" "the offer"
}
"$program" "$work/empty" &
pid=$!
past_the_errors
xdotool key Return  # Scegli cartella…
chooser_ready
xdotool type --delay 10 "$work/DISCO"
xdotool key Return
for _ in $(seq 150); do [[ -n $(menu_shown) ]] && break; sleep 0.2; done
sleep 0.5
[[ -z $(box_window 1) && -n $(menu_shown) ]] || fail "no menu alone after choosing a folder with the archives"
menu=$(menu_shown)
eval "$(xdotool getwindowgeometry --shell "$menu")"
xdotool mousemove $((X + 40)) $((Y + 367)) click 1  # Uscita
wait_for_end 0
echo "chooser: after the errors of a wrong folder, the chooser offered reads another"

# Going on instead (Escape): the menu, and no second offer.
"$program" "$work/empty" &
pid=$!
past_the_errors
xdotool key Escape  # Continua
for _ in $(seq 150); do [[ -n $(menu_shown) ]] && break; sleep 0.2; done
[[ -n $(menu_shown) ]] || fail "no menu after going on"
sleep 0.5
[[ -z $(box_window 1) ]] || fail "a box stands after going on"
menu=$(menu_shown)
eval "$(xdotool getwindowgeometry --shell "$menu")"
xdotool mousemove $((X + 40)) $((Y + 367)) click 1  # Uscita
wait_for_end 0
echo "chooser: going on after the errors opens the menu"
