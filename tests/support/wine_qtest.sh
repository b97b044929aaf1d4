#!/bin/bash
# Runs a Qt Test program of a Windows build under Wine on a virtual X
# display of its own (Wine opens windows even for Qt's offscreen platform),
# and shows its report. The report goes to a file and is printed from there:
# under Wine a Qt program's standard output, not being a console, does not
# reach the pipe. Qt's platform is set by a Windows command line (cmd's
# set), since Wine does not hand a program the variables of the Linux
# environment whose names begin with QT_ (wine_prefix.sh).
#
#   wine_qtest.sh WINE TEST.exe
set -u
wine="$1" test="$2"
# Each test starts without the placement an earlier one left in the
# prefix's registry (ctest runs these one at a time: RESOURCE_LOCK).
"$wine" reg delete 'HKCU\Quorvel_Vt1' /f </dev/null >/dev/null 2>&1
report="$(mktemp)"
trap 'rm -f "$report"' EXIT
"$(dirname "$0")/with_xvfb.sh" "$wine" cmd /c \
  "set QT_QPA_PLATFORM=offscreen&& Z:${test//\//\\} -o Z:${report//\//\\},txt"
status=$?
cat "$report"
exit $status
