#!/bin/bash
# The installed program finds no disc and shows its samples: it says so in a
# box over the menu at the first start, and not at the next one with the
# same settings, which remember it.
#
#   notice_test.sh PROGRAM CONFIG_FOLDER   (run under tests/support/with_xvfb.sh)
set -u

program=$(realpath -- "$1")
export XDG_CONFIG_HOME=$2
mkdir -p "$XDG_CONFIG_HOME"
export QT_QPA_PLATFORM=xcb
fail() { echo "notice: $*" >&2; [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null; exit 1; }
source "$(dirname "$0")/../desktop/wait_until.sh"

windows() { xdotool search --onlyvisible --name '^Quorvel DISC$' 2>/dev/null; }
# The menu among the windows of the program's title: 632 x 449.
menu_window() {
  for w in $(windows); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    ((WIDTH == 632 && HEIGHT == 449)) && echo "$w"
  done
}

run() {
  local expect_notice=$1
  (cd "$XDG_CONFIG_HOME" && exec "$program") &
  pid=$!
  wait_until "the menu" eval '[[ -n $(menu_window) ]]'
  local menu
  menu=$(menu_window)
  if ((expect_notice)); then
    wait_until "the notice over the menu" eval '(( $(windows | wc -l) == 2 ))'
    local notice
    notice=$(windows | grep -vx "$menu")
    xdotool key --window "$notice" Return 2>/dev/null
    wait_until "the notice closed" eval '(( $(windows | wc -l) == 1 ))'
  else
    sleep 1.5  # time for a notice to come, were one due
    (($(windows | wc -l) == 1)) || fail "a notice came again"
  fi
  xdotool mousemove --window "$menu" 40 367 click 1  # Uscita
  wait_until "the program's end" eval '! kill -0 "$pid" 2>/dev/null'
  wait "$pid"
  local status=$?
  pid=
  ((status == 0)) || fail "the program ended with status $status"
}

run 1
grep -q '^NoticeShown=' "$XDG_CONFIG_HOME/Quorvel_Vt1.ini" || fail "the notice is not remembered"
run 0
echo "notice: the samples told once"
