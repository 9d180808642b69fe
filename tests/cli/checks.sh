# What the command-line tests share, read with "." once `work` (the test's
# directory, made afresh here) and `program` (what expect_status runs) are
# set: the count of failures, fail, expect_status and finish.
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_status() {  # status, then the program's arguments; its output in $work/out and $work/err
  local want=$1; shift
  "$program" "$@" > "$work/out" 2> "$work/err"
  local got=$?
  [ "$got" = "$want" ] || fail "exit $got instead of $want: $* ($(head -c 300 "$work/err"))"
}
finish() {  # what was checked; exits 1 after any failure
  [ "$failures" = 0 ] && echo "$1: all checks passed"
  exit $((failures > 0))
}
