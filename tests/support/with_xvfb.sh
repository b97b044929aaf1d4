#!/bin/bash
# Runs a command on a virtual X display of its own and ends with the
# command's status.
#
#   with_xvfb.sh [-s "SERVER ARGUMENTS"] COMMAND [ARGUMENT...]
#
# The X server chooses a free display number itself (-displayfd) and tells
# it only once it accepts connections. xvfb-run -a chooses the number from
# the lock files in /tmp before its server starts, so a server started at the
# same moment elsewhere on the machine can take the number, or leave it dead,
# between the choice and the client's first connection.
#
# The server never resets. By default an X server resets when its last client
# leaves, and a client that connects during the reset is refused: a test that
# polls the display with short-lived clients (xdotool) while the program
# starts would then see the program fail to open its display.
#
# The display admits only clients holding this run's cookie. The server's
# output is shown when it fails to start.
set -u

server_args=(-screen 0 1280x1024x24)
if [[ ${1:-} == -s ]]; then
  read -r -a server_args <<<"$2"
  shift 2
fi
(($# > 0)) || {
  echo "usage: with_xvfb.sh [-s \"SERVER ARGUMENTS\"] COMMAND [ARGUMENT...]" >&2
  exit 2
}

dir=$(mktemp -d)
server=
cleanup() {
  if [[ -n $server ]]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The server reads the cookie once, at start, whatever display the entry
# names; the client's entry is added when the number is known.
export XAUTHORITY=$dir/Xauthority
cookie=$(mcookie)
xauth -q -f "$XAUTHORITY" add :0 . "$cookie" 2>/dev/null

mkfifo "$dir/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -auth "$XAUTHORITY" "${server_args[@]}" \
  3>"$dir/display" >"$dir/server.log" 2>&1 &
server=$!
# The read ends with the number, or empty when the server exits first.
number=
read -r -t 60 number <"$dir/display"
if [[ ! $number =~ ^[0-9]+$ ]]; then
  echo "with_xvfb: the X server did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
xauth -q -f "$XAUTHORITY" add ":$number" . "$cookie"
export DISPLAY=:$number

"$@"
