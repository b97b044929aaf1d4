#!/bin/bash
# The Debian package as a user meets it: build it from a finished build
# folder, check it with lintian and appstreamcli, unpack it into a temporary
# root and run the programs from there:
#   - the browser without an argument, on the samples in share/quorvel-disc,
#     which it says once (no disc is mounted where a test runs);
#   - the browser on a folder whose archives have upper-case names;
#   - the browser on a file of such a folder, which reads its folder;
#   - the browser with a bad argument: status 2, one line and the usage on
#     standard error, no window without a display, the error report with one;
#   - quorvel-dbf on the installed samples, its manual page and completion.
# The browser runs are the smoke test's (smoke_test.sh), each on a virtual
# X display of its own (tests/support/with_xvfb.sh).
#
#   package_test.sh BUILD_DIR
set -u

build=$(realpath -- "$1")
here=$(dirname "$(realpath -- "$0")")
fail() { echo "package: $*" >&2; exit 1; }
step() { echo "package: $*"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 1. Build the package, into a folder of its own.
cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/out/quorvel-disc_*_"$(dpkg --print-architecture)".deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "no single quorvel-disc .deb in $work/out"
deb=${debs[0]}
step "built $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* ]] || fail "Depends lacks Qt Widgets: '$depends'"
[[ $depends == *qt6-translations-l10n* ]] || fail "Depends lacks Qt's translations: '$depends'"

# 2. lintian: no errors (warnings and notes are shown).
lintian --fail-on error "$deb" 2> >(grep -v 'running with root privileges' >&2) ||
  fail "lintian reports errors"

# 3. Unpack as dpkg would install it; validate the metainfo, the desktop
# entry and the manual pages.
root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml ||
  fail "appstreamcli validate failed"
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate missing (package desktop-file-utils)"
desktop-file-validate "$root"/usr/share/applications/quorvel-disc.desktop ||
  fail "desktop-file-validate failed"
# The entry opens a folder given to it (%f) but claims no type of file: the
# desktop's folder opener stays what it was. Asked as the desktop asks, with
# the package's applications as the only ones installed.
for tool in xdg-mime update-desktop-database; do
  command -v $tool >/dev/null || fail "$tool missing (packages xdg-utils, desktop-file-utils)"
done
update-desktop-database "$root/usr/share/applications" || fail "update-desktop-database failed"
mkdir -p "$work/home"
opener=$(env -i PATH="$PATH" HOME="$work/home" XDG_DATA_HOME="$work/home/share" \
  XDG_CONFIG_HOME="$work/home/config" XDG_CONFIG_DIRS="$work/home/config" \
  XDG_DATA_DIRS="$root/usr/share" xdg-mime query default inode/directory)
[[ -z $opener ]] || fail "the package makes '$opener' the folder opener"
rm -f "$root/usr/share/applications/mimeinfo.cache"
grep -q '^Permission is hereby granted' "$root/usr/share/doc/quorvel-disc/copyright" ||
  fail "the copyright file lacks the licence's text"
for page in quorvel-disc quorvel-dbf; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "manual page $page: $warnings"
done

browser=$root/usr/bin/quorvel-disc
dbftool=$root/usr/bin/quorvel-dbf
samples=$root/usr/share/quorvel-disc
archives=(reviews cd_demos patches company)

# 4. quorvel-dbf reads every installed sample, and writes the four into one
# SQLite database (read back with sqlite3 where it is installed).
sample_files=()
for a in "${archives[@]}"; do
  "$dbftool" check "$samples/$a.dbf" >/dev/null || fail "quorvel-dbf check $a.dbf failed"
  sample_files+=("$samples/$a.dbf")
done
if command -v sqlite3 >/dev/null; then
  "$dbftool" dump --format sqlite --output "$work/disc.db" "${sample_files[@]}" 2>/dev/null ||
    fail "quorvel-dbf dump --format sqlite failed"
  tables=$(sqlite3 "$work/disc.db" "SELECT name FROM sqlite_master ORDER BY name" | paste -sd " ")
  [[ $tables == "cd_demos company patches reviews" ]] || fail "the database holds '$tables'"
fi

# 5. Its completion offers the commands, a command's values and archive
# names in any letter case (where bash-completion is present): a file
# argument completes to archives and folders, never to other files.
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
  names=$work/names
  mkdir -p "$names/Sub"
  touch "$names"/{REVIEWS.DBF,Reviews.dBf,cd_demos.Dbf,notes.txt,reviews.dbf.bak}
  offered=$(bash -c 'source /usr/share/bash-completion/bash_completion
    source "$1"
    complete_line() {
      COMP_LINE=$1 COMP_POINT=${#1}
      read -ra COMP_WORDS <<<"$COMP_LINE"
      [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      _quorvel_dbf
      echo "${COMPREPLY[*]}"
    }
    complete_line "quorvel-dbf d"
    complete_line "quorvel-dbf dump --format "
    complete_line "quorvel-dbf search --c"
    cd "$2" && complete_line "quorvel-dbf check " | tr " " "\n" | LC_ALL=C sort | paste -sd " "' \
    _ "$root/usr/share/bash-completion/completions/quorvel-dbf" "$names")
  [[ $offered == $'dump\ncsv json tsv sqlite\n--count\nREVIEWS.DBF Reviews.dBf Sub cd_demos.Dbf' ]] ||
    fail "completion offered '$offered'"
fi

# 6. The browser: help and version, then the bad arguments. They are answered
# with no display at all: a program that made its application object would
# stop with Qt's own error instead.
run_without_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$browser" "$@"; }
run_without_display --help >"$work/out.txt" 2>"$work/err.txt" || fail "--help failed"
grep -q '^Usage: quorvel-disc \[FOLDER\]' "$work/out.txt" || fail "--help printed no usage"
run_without_display --version >"$work/out.txt" || fail "--version failed"
grep -qx 'quorvel-disc [0-9.]*' "$work/out.txt" || fail "--version printed '$(cat "$work/out.txt")'"
refused() {
  run_without_display "$@" >"$work/out.txt" 2>"$work/err.txt"
  local status=$?
  [[ $status -eq 2 ]] || fail "'$*': status $status, not 2"
  [[ ! -s $work/out.txt ]] || fail "'$*': printed on standard output"
  head -1 "$work/err.txt" | grep -q '^quorvel-disc: ' || fail "'$*': no error line first"
  grep -q '^Usage: quorvel-disc' "$work/err.txt" || fail "'$*': no usage on standard error"
}
refused "$work/no-such-folder"
refused --no-such-option
refused "$samples" "$samples"
step "help, version and bad arguments answered"

# 7. Under Xvfb: the samples from share/, then a folder of upper-case names
# (nothing beside the program: its bin/ holds no archive).
xvfb() { "$here/../support/with_xvfb.sh" "$@"; }
SMOKE_EXPECT_NOTICE=1 xvfb "$here/smoke_test.sh" "$browser" ||
  fail "the browser on its installed samples"
xvfb "$here/notice_test.sh" "$browser" "$work/notice-config" ||
  fail "the samples' notice shown once"
disc=$work/CDROM
mkdir "$disc"
for a in "${archives[@]}"; do cp "$samples/$a.dbf" "$disc/${a^^}.DBF"; done
xvfb "$here/smoke_test.sh" "$browser" "$disc" || fail "the browser on a folder of upper-case names"
# A file of it, as when dropped on the program's icon: its folder is read.
xvfb "$here/smoke_test.sh" "$browser" "$disc/REVIEWS.DBF" || fail "the browser on a file of the folder"

# The same bad argument with a display, as the desktop entry starts the
# program (no terminal): the message in the error report as well, and
# status 2 once it is closed with Enter.
refused_on_display() {
  "$browser" "$work/no-such-folder" >/dev/null 2>"$work/err.txt" &
  local pid=$! box=
  for _ in $(seq 150); do
    box=$(xdotool search --onlyvisible --name '^Quorvel DISC$' 2>/dev/null | head -1)
    [[ -n $box ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  [[ -n $box ]] || { kill "$pid" 2>/dev/null; echo "no error report on the display" >&2; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$box")"
  ((WIDTH != 632 || HEIGHT != 449)) || { kill "$pid"; echo "the menu opened" >&2; return 1; }
  xdotool key --window "$box" Return 2>/dev/null
  wait "$pid"
  local status=$?
  ((status == 2)) || { echo "status $status, not 2" >&2; return 1; }
  head -1 "$work/err.txt" | grep -q "^quorvel-disc: '.*' does not exist" ||
    { echo "standard error: $(head -1 "$work/err.txt")" >&2; return 1; }
}
export -f refused_on_display
export browser work
xvfb bash -c refused_on_display || fail "a bad argument under Xvfb"

step "the installed package works"
