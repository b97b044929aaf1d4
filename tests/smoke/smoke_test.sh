#!/bin/bash
# Smoke test of the real program: start quorvel-disc on a virtual X display,
# open every archive window and one search dialog, page, search, and end the
# program through the menu's Exit entry. Fails when the program crashes,
# hangs, reports an error (an archive that cannot be read shows a message
# box before the menu) or a window does not appear.
#
#   smoke_test.sh PROGRAM [ARGUMENT...]    (run under tests/support/with_xvfb.sh)
# The arguments go to the program: the build's program reads the samples
# beside it; tests/smoke/package_test.sh runs the installed one with and
# without a folder.
set -u

program=$(realpath -- "$1")
shift
fail() { echo "smoke: $*" >&2; [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null; exit 1; }

# The virtual display it runs on, whatever the calling environment says.
export QT_QPA_PLATFORM=xcb

# Placement store of this run only.
export XDG_CONFIG_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

# The current directory is not where the archives are looked for.
cd "$XDG_CONFIG_HOME"
"$program" "$@" &
pid=$!

# Waits until `count` visible windows have the title, or fails; fails at
# once when a message box of the engine stands.
wait_for_windows() {
  local title=$1 count=$2
  for _ in $(seq 150); do
    local found box
    box=$(xdotool search --onlyvisible --name '^(Error|Warning)$' 2>/dev/null | head -1)
    [[ -n $box ]] && fail "a message box '$(xdotool getwindowname "$box")' stands while waiting for '$title'"
    found=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | wc -l)
    (( found >= count )) && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for '$title'"
    sleep 0.2
  done
  fail "no $count visible window(s) titled '$title'"
}

wait_for_windows "Quorvel DISC" 1
# The installed program on its samples says once that no disc was found
# (SMOKE_EXPECT_NOTICE=1): a box over the menu, bearing the program's title
# too, which Enter closes.
if [[ ${SMOKE_EXPECT_NOTICE:-0} == 1 ]]; then
  wait_for_windows "Quorvel DISC" 2
  for w in $(xdotool search --onlyvisible --name '^Quorvel DISC$'); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    (( WIDTH == 632 && HEIGHT == 449 )) || notice=$w
  done
  [[ -n ${notice:-} ]] || fail "no notice over the menu"
  xdotool key --window "$notice" Return 2>/dev/null
  for _ in $(seq 150); do
    (( $(xdotool search --onlyvisible --name '^Quorvel DISC$' | wc -l) == 1 )) && break
    sleep 0.2
  done
fi
menu=$(xdotool search --onlyvisible --name '^Quorvel DISC$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$menu")"  # X, Y, WIDTH, HEIGHT of the menu
# The error report bears the program's title too: the first window must be
# the menu itself.
(( WIDTH == 632 && HEIGHT == 449 )) || fail "the first window is ${WIDTH}x${HEIGHT}, not the menu (an error report?)"
# The archive windows open centred, like the menu, so they lie over it.
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.3; }

# Side-bar entries: menu (reviews, demos, patches, companies, Exit) and
# archive windows (main menu, search dialog, close).
menu_entry_y=(85 140 196 252)
exit_y=367
archive_menu_y=85
archive_search_y=140

windows=1
for entry in 0 1 2 3; do
  click 40 "${menu_entry_y[$entry]}"
  windows=$((windows + 1))
  wait_for_windows "Quorvel DISC" "$windows"
  click 300 120            # the window's picture: focus to the window
  xdotool key Right Right Right End Left Home
  sleep 0.2
  if (( entry == 0 )); then
    # Search and Search Again in the reviews window, then its search dialog.
    click 290 434            # EditSearch
    xdotool type --delay 20 "Rally"
    xdotool key Return ctrl+Return
    sleep 0.3
    click 40 "$archive_search_y"
    wait_for_windows "Ricerca Recensioni" 1
    dialog=$(xdotool search --onlyvisible --name '^Ricerca Recensioni$' | head -1)
    eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/D/')"
    xdotool mousemove $((DX + 60)) $((DY + 42)) click 1   # its search box
    xdotool type --delay 20 "Rally"
    xdotool mousemove $((DX + 224)) $((DY + 42)) click 1  # Cerca
    sleep 0.3
    xdotool mousemove $((DX + 60)) $((DY + 70)) click 1   # the first result line
    xdotool key Down Down
    sleep 0.3
    # Back to the reviews window (the dialog stands elsewhere on the screen).
    click 300 120
  fi
  click 40 "$archive_menu_y"  # the menu comes forward
done

kill -0 "$pid" 2>/dev/null || fail "the program ended before Exit"
click 40 "$exit_y"
for _ in $(seq 150); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    status=$?
    (( status == 0 )) || fail "the program ended with status $status"
    echo "smoke: every window opened, paged, searched; ended through Exit"
    exit 0
  fi
  sleep 0.2
done
fail "the program did not end after Exit"
