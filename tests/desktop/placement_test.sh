#!/bin/bash
# Placement kept over runs under a real window manager: an archive window
# left minimised and a search dialog left maximised at the program's end
# reopen where they were, run after run, and the store keeps the same normal
# rectangles. Each run is ended the way a user ends it, through the menu's
# Exit. With "--no-window-manager" the same runs are made on the bare X
# display, where windows have no frame (the states then come from the store).
#
#   placement_test.sh PROGRAM [--no-window-manager]
#     (run under tests/support/with_xvfb.sh)
set -u

program=$(realpath -- "$1")
with_wm=1
[[ ${2:-} == --no-window-manager ]] && with_wm=0

export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME"
store=$XDG_CONFIG_HOME/Quorvel_Vt1.ini
wm= pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [[ -n $wm ]] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "placement: $*" >&2; [[ -f $store ]] && cat "$store" >&2; exit 1; }

source "$(dirname "$0")/wait_until.sh"

if ((with_wm)); then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_until "openbox" wm_ready
fi

# The stored rectangles the runs start from: the archive windows' frame
# corners and the dialog's whole frame, none of them over the menu's entries.
# No window manager maximises on the bare display: there the dialog's state
# comes from the store.
dialog_state=
((with_wm)) || dialog_state=ShowCmd=3
cat >"$store" <<INI
[FormReviews]
NormPos=450,40,1086,510
[FormDemo]
NormPos=400,300,1036,770
[SearchDemo]
NormPos=804,139,1176,665
$dialog_state
INI

# The stored value of a section (the first, as the program reads it).
stored() {
  awk -v section="[$1]" -v name="$2" '
    /^\[/ { in_section = ($0 == section) }
    in_section && index($0, name "=") == 1 { print substr($0, length(name) + 2); exit }' "$store"
}

visible_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
# Some window with the title, visible or not, mapped by the program.
any_window() { xdotool search --name "^$1\$" 2>/dev/null | head -1; }
has_visible() { [[ -n $(visible_window "$1") ]]; }
is_gone() { ! kill -0 "$pid" 2>/dev/null; }

# The window's state as the window manager or the program set it.
net_wm_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null; }
is_hidden() { net_wm_state "$1" | grep -q _NET_WM_STATE_HIDDEN; }
is_maximised() { net_wm_state "$1" | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }

# The client area's top-left corner on the screen (xdotool's figure is off
# under a reparenting window manager).
client_corner() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    END { print x, y }'
}

# The window's frame on the screen as the store writes it: left, top,
# right, bottom (right = left + width).
frame_rect() {
  local x y w h
  read -r x y < <(client_corner "$1")
  w=$(xwininfo -id "$1" | awk '/Width:/ { print $NF }')
  h=$(xwininfo -id "$1" | awk '/Height:/ { print $NF }')
  # _NET_FRAME_EXTENTS: left, right, top, bottom; none without a manager.
  local l=0 r=0 t=0 b=0
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
    sed -n 's/.*= *//p' | tr -d ,)
  echo "$((x - ${l:-0})),$((y - ${t:-0})),$((x + w + ${r:-0})),$((y + h + ${b:-0}))"
}
frame_is() { [[ $(frame_rect "$1") == "$2" ]]; }

click_in() {  # WINDOW X Y: a click at a point of the window's client area
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# One run: open the reviews window and the demos window's search dialog,
# minimise the one, maximise the other when `first` (later runs reopen it
# maximised), end through Exit.
run() {
  local first=$1
  (cd "$work" && exec "$program") &
  pid=$!
  wait_until "the menu" has_visible "Quorvel DISC"
  local menu
  menu=$(visible_window "Quorvel DISC")
  # Database Recensioni, then Database Demo.
  click_in "$menu" 40 85
  local count=1
  wait_until "the reviews window" eval '(( $(xdotool search --name "^Quorvel DISC\$" | wc -l) >= 2 ))'
  if ((with_wm)); then
    local reviews
    for w in $(xdotool search --name '^Quorvel DISC$'); do [[ $w != "$menu" ]] && reviews=$w; done
    # Opened from the menu, a window left minimised comes back: the user
    # minimises it again in every run.
    wait_until "the reviews window on screen" eval '! is_hidden "$reviews" && has_visible "Quorvel DISC"'
    # Where it was left, with its own size.
    wait_until "the reviews window at 450,40 (it is at $(frame_rect "$reviews"))" \
      eval '[[ $(frame_rect "$reviews") == 450,40,* ]]'
    xdotool windowminimize "$reviews"
    wait_until "the reviews window minimised" is_hidden "$reviews"
  fi
  click_in "$menu" 40 140
  wait_until "the demos window" eval '(( $(xdotool search --onlyvisible --name "^Quorvel DISC\$" | wc -l) >= 2 ))'
  local demos
  for w in $(xdotool search --onlyvisible --name '^Quorvel DISC$'); do [[ $w != "$menu" ]] && demos=$w; done
  click_in "$demos" 40 146
  wait_until "the search dialog" has_visible "Ricerca Demo"
  local dialog
  dialog=$(visible_window "Ricerca Demo")
  if ((with_wm)); then
    # A double click on the title bar maximises or restores.
    toggle_maximised() {
      local x y
      read -r x y < <(client_corner "$dialog")
      xdotool mousemove "$((x + 100))" "$((y - 8))" click --repeat 2 --delay 80 1
    }
    if ((!first)); then
      # Left maximised, it reopens so; restored, it is where it was.
      wait_until "the dialog maximised" is_maximised "$dialog"
      toggle_maximised
      wait_until "the dialog restored" eval '! is_maximised "$dialog"'
    fi
    wait_until "the dialog at 804,139,1176,665 (it is at $(frame_rect "$dialog"))" \
      frame_is "$dialog" 804,139,1176,665
    toggle_maximised
    wait_until "the dialog maximised" is_maximised "$dialog"
  fi
  # The menu comes forward as from the task bar, then Exit.
  if ((with_wm)); then xdotool windowactivate --sync "$menu" 2>/dev/null; fi
  click_in "$menu" 40 367
  wait_until "the program's end" is_gone
  wait "$pid"
  local status=$?
  pid=
  ((status == 0)) || fail "the program ended with status $status"
}

values=()
for n in 1 2 3; do
  run $((n == 1))
  if ((with_wm)); then
    [[ $(stored FormReviews ShowCmd) == 2 ]] || fail "run $n: the reviews window did not end minimised"
  fi
  [[ $(stored SearchDemo ShowCmd) == 3 ]] || fail "run $n: the dialog did not end maximised"
  values+=("$(stored FormReviews NormPos) $(stored SearchDemo NormPos) $(stored FormDemo NormPos)")
  echo "run $n: FormReviews SearchDemo FormDemo NormPos: ${values[-1]}"
done

# The archive windows keep their own size: only the corner is compared.
read -r reviews dialog demos <<<"${values[0]}"
[[ ${reviews%,*,*} == 450,40 ]] || fail "the reviews window's corner moved: $reviews"
[[ ${demos%,*,*} == 400,300 ]] || fail "the demos window's corner moved: $demos"
[[ $dialog == 804,139,1176,665 ]] || fail "the dialog's rectangle changed: $dialog"
for n in 1 2; do
  [[ ${values[$n]} == "${values[0]}" ]] || fail "run $((n + 1)) stored ${values[$n]}, run 1 ${values[0]}"
done
echo "placement: the same rectangles over three runs"

# A window stored with its title bar above and right of the screen (as after
# a change of scale) opens with it on the screen; moved and closed with its
# key, it stores where it was moved to.
cat >"$store" <<INI
[FormPatches]
NormPos=1000,-10,1636,460
INI
(cd "$work" && exec "$program") &
pid=$!
wait_until "the menu" has_visible "Quorvel DISC"
menu=$(visible_window "Quorvel DISC")
click_in "$menu" 40 196
wait_until "the patches window" eval '(( $(xdotool search --onlyvisible --name "^Quorvel DISC\$" | wc -l) >= 2 ))'
for w in $(xdotool search --onlyvisible --name '^Quorvel DISC$'); do [[ $w != "$menu" ]] && patches=$w; done
# Its frame's right edge at the screen's, its top at the screen's top.
brought_back() { [[ $(frame_rect "$patches") =~ ^[0-9]+,0,1280,[0-9]+$ ]]; }
wait_until "the patches window brought back (it is at $(frame_rect "$patches"))" brought_back
before=$(frame_rect "$patches")
xdotool windowmove "$patches" 100 80
moved() { [[ $(frame_rect "$patches") != "$before" ]]; }
wait_until "the patches window moved" moved
sleep 0.5  # the desktop's last word on where it is
where=$(frame_rect "$patches")
click_in "$patches" 300 120
xdotool key alt+c
wait_until "the patches window closed" eval '[[ -z $(xdotool search --onlyvisible --name "^Quorvel DISC\$" | grep -v "^$menu\$") ]]'
wait_until "the patches window's section" eval '[[ -n $(stored FormPatches NormPos) ]]'
[[ $(stored FormPatches NormPos) == "$where" ]] ||
  fail "moved to $where, the patches window stored $(stored FormPatches NormPos)"
[[ $(stored FormPatches Visible) == 0 ]] || fail "the patches window's close stored Visible=$(stored FormPatches Visible)"
click_in "$menu" 40 367
wait_until "the program's end" is_gone
wait "$pid"
status=$?
pid=
((status == 0)) || fail "the program ended with status $status"
echo "placement: a window off the screen brought back; its move kept at its close ($where)"
