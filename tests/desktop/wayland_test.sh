#!/bin/bash
# The program in a Wayland session, under a real compositor (weston, nested
# on the virtual X display, which also stands for XWayland):
#  - with both WAYLAND_DISPLAY and DISPLAY set it runs through X by default,
#    and ends through the menu's Exit;
#  - with QT_QPA_PLATFORM=wayland, or without DISPLAY, it runs as a native
#    Wayland client: the maximise button of a fixed-size window's title bar
#    does nothing (a compositor that grants the request ends a client that
#    keeps its size, "Protocol error"), an archive window stored maximised
#    opens in its normal state, and the stored position is kept, as the
#    client cannot know its real one.
#
#   wayland_test.sh PROGRAM    (run under tests/support/with_xvfb.sh)
set -u

program=$(realpath -- "$1")
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
mkdir -m 0700 "$XDG_RUNTIME_DIR"
mkdir "$XDG_CONFIG_HOME"
store=$XDG_CONFIG_HOME/Quorvel_Vt1.ini
unset QT_QPA_PLATFORM
compositor= pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [[ -n $compositor ]] && kill "$compositor" 2>/dev/null && wait "$compositor" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "wayland: $*" >&2
  [[ -f $work/program.log ]] && cat "$work/program.log" >&2
  exit 1
}

source "$(dirname "$0")/wait_until.sh"

# The compositor's output is a window at the X screen's corner; no panel,
# windows appear and go without animation.
printf '%s\n' '[core]' 'idle-time=0' '[shell]' 'panel-position=none' 'animation=none' \
  'close-animation=none' 'startup-animation=none' 'focus-animation=none' >"$work/weston.ini"
weston --config="$work/weston.ini" --backend=x11-backend.so --use-pixman --socket=quorvel-test \
  --width=1024 --height=768 >"$work/weston.log" 2>&1 &
compositor=$!
wait_until "weston" test -S "$XDG_RUNTIME_DIR/quorvel-test"
export WAYLAND_DISPLAY=quorvel-test

start() {  # ENV...: starts the program with the environment changes given
  (cd "$work" && exec env "$@" "$program") >"$work/program.log" 2>&1 &
  pid=$!
}
alive() { kill -0 "$pid" 2>/dev/null; }
# Waits for the program's end; fails unless it ended with status 0.
ended_well() {
  wait_until "the program's end" eval '! alive'
  wait "$pid"
  local status=$?
  pid=
  ((status == 0)) || fail "the program ended with status $status"
}
x_window() { xdotool search --onlyvisible --name '^Quorvel DISC$' 2>/dev/null | head -1; }

# The box around the program's pure red pixels on the compositor's output:
# left top width height. The fixed-size windows' picture is red at its
# edges; weston draws nothing in that red.
red_box() {
  import -window root -crop 1024x768+0+0 png:- 2>/dev/null |
    convert - -fill black +opaque '#FF0000' -fill white -opaque '#FF0000' -trim \
      -format '%X %Y %w %h' info: 2>/dev/null | tr -d +
}
# Whether the output shows something red (a window of the program).
shows_red() { local box; box=$(red_box); [[ -n $box && $box != "0 0 1 1" && $box != *" 1 1" ]]; }

# 1. Through X by default: the menu is an X window; Exit ends the program.
start
wait_until "the menu on the X display" eval '[[ -n $(x_window) ]]'
xdotool mousemove --window "$(x_window)" 40 367 click 1
ended_well
echo "wayland: with DISPLAY set the program runs through X"

# 2. Natively, as asked: the menu appears on the compositor and not on X.
cat >"$store" <<'INI'
[FormReviews]
NormPos=350,40,984,510
ShowCmd=3
[SearchReview]
NormPos=100,100,1124,868
ShowCmd=1
INI
start QT_QPA_PLATFORM=wayland
wait_until "the menu on the compositor" shows_red
same_box_as_before() { [[ $(red_box) == "$1" ]]; }
same_box_twice() { local first; first=$(red_box); [[ $(red_box) == "$first" ]]; }
wait_until "the menu drawn" same_box_twice
[[ -z $(x_window) ]] || fail "QT_QPA_PLATFORM=wayland: the program opened an X window"
read -r left top width height < <(red_box)
# The menu's client area: its picture's red column reaches its bottom-left
# corner; Qt's title bar is 30 pixels high, its border 3 wide.
client_left=$left
client_top=$((top + height - 449))
menu_box="$left $top $width $height"

# The maximise button of Qt's title bar (right end: close, maximise,
# minimise), then the mouse over the menu's entries, which redraws them.
xdotool mousemove $((client_left + 595)) $((client_top - 15)) click 1
for y in 85 140 196 252; do
  xdotool mousemove $((client_left + 40)) $((client_top + y))
  sleep 0.1
done
# The reviews window, stored maximised, opens: by the time it shows, the
# compositor has answered every request made before.
xdotool mousemove $((client_left + 40)) $((client_top + 85)) click 1
wait_until "the reviews window" eval '[[ $(red_box) != "$menu_box" ]] || ! alive'
alive || fail "the program ended after a click on the maximise button"
wait_until "the reviews window drawn" same_box_twice
# The reviews window lies over the menu somewhere: its box is the side of
# the two windows' box that the menu's does not reach.
read -r both_left both_top both_width both_height < <(red_box)
read -r left top width height <<<"$menu_box"
reviews_left=$both_left reviews_top=$both_top
((both_left < left)) || reviews_left=$((both_left + both_width - width))
((both_top < top)) || reviews_top=$((both_top + both_height - height))
reviews_client_top=$((reviews_top + height - 449))
# "Menu Principale": weston 10 offers no activation (xdg-activation), so the
# menu may stay behind; the request must not harm the program.
xdotool mousemove $((reviews_left + 40)) $((reviews_client_top + 90)) click 1
# The search dialog, stored with a size of its own: the output's, so that
# weston puts it at the corner, and the close button of its title bar is at
# the output's top right.
xdotool mousemove $((reviews_left + 40)) $((reviews_client_top + 146)) click 1
wait_until "the search dialog" eval '! same_box_as_before "$both_left $both_top $both_width $both_height"'
wait_until "the search dialog drawn" same_box_twice
xdotool mousemove $((1024 - 17)) 15 click 1
wait_until "the search dialog closed" \
  same_box_as_before "$both_left $both_top $both_width $both_height"
# Alt+F4 closes the focused window: the reviews window, then the menu, each
# clicked first; the menu's close ends the program.
xdotool mousemove $((reviews_left + 300)) $((reviews_client_top + 200)) click 1 key alt+F4
xdotool mousemove $((client_left + 300)) $((client_top + 200)) click 1 key alt+F4
ended_well
grep -q 'Protocol error' "$work/program.log" && fail "a protocol error"
stored() {  # SECTION NAME: the first such value of the section
  awk -v section="[$1]" -v name="$2" '
    /^\[/ { in_section = ($0 == section) }
    in_section && index($0, name "=") == 1 { print substr($0, length(name) + 2); exit }' "$store"
}
show=$(stored FormReviews ShowCmd)
[[ $show == 1 ]] || fail "the reviews window stored maximised again (ShowCmd=$show)"
norm=$(stored FormReviews NormPos)
[[ ${norm%,*,*} == 350,40 ]] || fail "the reviews window's stored corner changed: $norm"
# The dialog took the stored size, bounded by the output; with it the title
# bar would leave the output, so the corner written is the one brought back.
norm=$(stored SearchReview NormPos)
[[ $norm == 0,0,1024,768 ]] || fail "the dialog's stored rectangle is $norm, not 0,0,1024,768"
echo "wayland: natively, maximise does nothing; stored maximised opens normal; sizes kept, corners kept"

# 3. Only Wayland there: natively, by Qt's own choice.
start -u DISPLAY
wait_until "the menu on the compositor" shows_red
wait_until "the menu drawn" same_box_twice
# Weston places a new window where it likes and gives it the keyboard when
# it is ready: a click into the menu first, and Alt+F4 again while the
# program still runs.
read -r left top width height < <(red_box)
close_menu() {
  xdotool mousemove $((left + 300)) $((top + height - 449 + 200)) click 1 key alt+F4
  sleep 0.5
  ! alive
}
wait_until "the program's end after Alt+F4" close_menu
ended_well
echo "wayland: without DISPLAY the program runs natively"
