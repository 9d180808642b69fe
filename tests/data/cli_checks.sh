# The checks the command-line tests of orvane-mkxyz and orvane-fit share
# (sourced), over those of every command-line test (tests/cli/checks.sh:
# fail, finish). Set TOOL (the program), WORK (the work folder, made afresh
# here) and RUN_TIMEOUT (seconds a run may take) first.
work=$WORK
program=$TOOL
# shellcheck source=../cli/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../cli/checks.sh"
# run NAME STATUS ARGS...: the program's standard output in $WORK/stdout, its
# standard error in $WORK/err, and a failure unless it exits with STATUS.
run() {
  local name=$1 status=$2
  shift 2
  timeout "$RUN_TIMEOUT" "$TOOL" "$@" >"$WORK/stdout" 2>"$WORK/err"
  local rc=$?
  [ "$rc" -eq "$status" ] || fail "$name: exit status $rc, expected $status ($(head -c 600 "$WORK/err"))"
}
# has NAME FILE TEXT: FILE (in $WORK) holds TEXT.
has() { grep -qF -- "$3" "$WORK/$2" || fail "$1: $2 lacks '$3': $(head -c 600 "$WORK/$2")"; }
# listing DIR: the names in DIR and the sha256 sums of its files.
listing() { (cd "$1" && ls -A | sort && sha256sum -- * 2>/dev/null); }
