#!/bin/bash
# A leak of our own code is reported by the sanitizer run, with the options
# and leak rules the tests of the real program use.
#
#   leak_report_test.sh PROGRAM    (run under tests/support/with_xvfb.sh)
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$1" >"$log" 2>&1
status=$?
fail() {
  echo "leak report: $*" >&2
  cat "$log" >&2
  exit 1
}
grep -q "deliberate leak made on platform xcb" "$log" || fail "the program did not run on the X display"
((status != 0)) || fail "the program leaked on purpose and the run passed"
grep -q "LeakSanitizer: detected memory leaks" "$log" || fail "no leak report (status $status)"
grep -q "LeakOnPurpose" "$log" || fail "the report does not name the leaking function"
grep -q "77 byte(s)" "$log" || fail "the report does not show the 77-byte block"
echo "leak report: the deliberate leak is reported (status $status)"
