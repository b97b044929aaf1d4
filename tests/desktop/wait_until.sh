# Sourced by the desktop tests. wait_until WHAT COMMAND...: polls the
# command every 0.1 s for up to 60 s (loaded machines and sanitizer builds
# start slowly), then calls the test's own `fail` with what it waited for.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  fail "timed out waiting for $what"
}
