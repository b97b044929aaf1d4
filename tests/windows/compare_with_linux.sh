#!/usr/bin/env bash
# The Windows build's quorvel-dbf, run under Wine, against the Linux build's
# over every table of the given folders: the same standard output, the same
# standard error and the same exit status, byte for byte. Each file is named
# relative to its folder, which is the current one, so that the names the
# tools print are the same on both systems.
#
# usage: compare_with_linux.sh LINUX_TOOL WINDOWS_TOOL WINE FOLDER...
set -uo pipefail
linux_tool="$1" windows_tool="$2" wine="$3"
shift 3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One comparison: FOLDER then the tool's arguments.
compare() {
  local folder="$1"; shift
  local name
  name="$(printf '%s' "$folder $*" | md5sum | cut -c1-12)"
  (cd "$folder" && "$linux_tool" "$@" >"$work/$name.lo" 2>"$work/$name.le"; echo $? >"$work/$name.ls")
  (cd "$folder" && "$wine" "$windows_tool" "$@" >"$work/$name.wo" 2>"$work/$name.we" </dev/null
   echo $? >"$work/$name.ws")
  for part in o e s; do
    if ! cmp -s "$work/$name.l$part" "$work/$name.w$part"; then
      echo "DIFFERS ($part): (cd $folder && quorvel-dbf $*)"
      diff <(od -c "$work/$name.l$part" | head -20) <(od -c "$work/$name.w$part" | head -20) | head -12
      return 1
    fi
  done
  return 0
}
export -f compare
export linux_tool windows_tool wine work

list="$work/cases"
: >"$list"
for root in "$@"; do
  [ -d "$root" ] || { echo "no folder $root" >&2; exit 2; }
  while IFS= read -r -d '' table; do
    folder="$(dirname "$table")" file="$(basename "$table")"
    for args in "info --json" "dump --format json --typed" "dump --strict --format csv" \
                "search --all"; do
      printf '%s\0%s\0' "$folder" "$args $file" >>"$list"
    done
  done < <(find "$root" -type f -iname '*.dbf' -print0 | sort -z)
done

results="$work/results"
xargs -0 -n 2 -P "${QUORVEL_COMPARE_JOBS:-4}" bash -c \
  'read -r -a words <<<"$1"; if [ "${words[0]}" = search ]; then words+=(a); fi
   if compare "$0" "${words[@]}"; then echo pass; else echo fail; fi' <"$list" >"$results"
grep -v '^pass$\|^fail$' "$results"
passed=$(grep -c '^pass$' "$results")
failed=$(grep -c '^fail$' "$results")
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
