#!/bin/sh
# The installed program's exit codes and standard output, as a build script sees them.
cli="$1"; data="$2"; out=$(mktemp -d); trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cli" convert "$data/example/table.txt" > "$out/font.cpp" || fail "convert exit $?"
cmp "$out/font.cpp" "$data/example/expected.cpp" || fail "convert bytes"
"$cli" convert "$out/missing.txt" 2> "$out/err"; status=$?
[ $status -eq 1 ] || fail "missing file exit $status"
grep -qx "Cannot open file $out/missing.txt" "$out/err" || fail "missing file message"
"$cli" convert 2> /dev/null; status=$?
[ $status -eq 2 ] || fail "usage exit $status"
"$cli" --help | grep -q "rasterfont-cli render" || fail "help"
"$cli" convert "$data/example/table.txt" -o /dev/full; status=$?
[ $status -eq 1 ] || fail "full disk exit $status"
echo "exit codes: 5 passed, 0 failed"
