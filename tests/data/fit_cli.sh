#!/bin/bash
# orvane-fit run for real on a copy of the shipped data folder (made
# read-only): bad options, --out equal to --data, lines that cannot be read
# (said exactly as orvane-oc says them), and one refit of Leda from a
# quarter of its catalogue's lines, after which --out is a complete data
# folder, with Leda's new uncertainty file, that orvane-oc and
# orvane-table --uncertainty read, and --data is as it was.
# Usage: fit_cli.sh ORVANE_FIT ORVANE_OC ORVANE_TABLE SOURCE_DIR WORKDIR
set -u
FIT=$(realpath "$1")
OC=$(realpath "$2")
TABLE=$(realpath "$3")
SRC=$(realpath "$4")
WORK=$(realpath -m "$5")
chmod -R u+w "$WORK" 2>/dev/null
TOOL=$FIT
RUN_TIMEOUT=300
# shellcheck source=cli_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/cli_checks.sh"
mkdir -p "$WORK/data" "$WORK/obs"

# The data folder's top-level files, read-only.
find "$SRC/data" -maxdepth 1 -type f -exec cp {} "$WORK/data/" \;
chmod -R a-w "$WORK/data"
snapshot() { listing "$WORK/data"; }
snapshot >"$WORK/data-before"

run help 0 --help
has help stdout "--prior shipped|elements"
run version 0 --version
has version stdout "orvane-fit (Orvane)"
for bad in "--out" "--prior foo --out x a" "--reject -1 --out x a" "--satellites J5 --out x a" "--bogus" "a" \
           "--out x" "--site 874=1 --out x a" "--threads 0 --out x a"; do
  # shellcheck disable=SC2086
  run "bad: $bad" 2 $bad
  [ -s "$WORK/err" ] || fail "bad: $bad: nothing said"
done
run same-dir 2 --data "$WORK/data" --out "$WORK/data/." "$SRC/data/sources/observations/Leda.dat"
has same-dir err "is the data folder --data"
run no-data-dir 2 --data "$WORK/none" --out "$WORK/out" "$SRC/data/sources/observations/Leda.dat"

# A quarter of Leda's lines, with lines that cannot be read among them.
awk 'NR % 4 == 0' "$SRC/data/sources/observations/Leda.dat" >"$WORK/obs/Leda.dat"
good=$(wc -l <"$WORK/obs/Leda.dat")
{ echo "this is not an observation"; cat "$WORK/obs/Leda.dat"; echo " 2009 13 40 12.3"; } >"$WORK/obs/Leda-bad.dat"
cp "$WORK/obs/Leda-bad.dat" "$WORK/obs/Leda.dat"
"$OC" --data "$WORK/data" "$WORK/obs/Leda.dat" >/dev/null 2>"$WORK/oc-err"
grep -E '^orvane-oc: .*:[0-9]+: ' "$WORK/oc-err" | sed 's/^orvane-oc: //' >"$WORK/oc-problems"
[ "$(wc -l <"$WORK/oc-problems")" -eq 2 ] || fail "orvane-oc does not report the 2 bad lines: $(cat "$WORK/oc-err")"

# Catalogue lines in a file not named after their satellite: each line said,
# then what to do about the file.
cp "$SRC/data/sources/observations/Leda.dat" "$WORK/obs/my-nights.dat"
run unnamed 1 --data "$WORK/data" --out "$WORK/unnamed" --threads 1 "$WORK/obs/my-nights.dat"
has unnamed err "my-nights.dat:1: a catalogue line: its satellite is not known (a catalogue file is named after its satellite, e.g. Leda.dat)"
has unnamed err "my-nights.dat: 81 catalogue lines left out: catalogue lines do not name their satellite"
has unnamed err "no observation to refit from was read"
[ -e "$WORK/unnamed" ] && fail "unnamed: --out was made with nothing to refit"

run refit 1 --data "$WORK/data" --out "$WORK/out" --satellites J13 --threads 1 "$WORK/obs/Leda.dat"
grep -E '^orvane-fit: .*:[0-9]+: ' "$WORK/err" | sed 's/^orvane-fit: //' >"$WORK/fit-problems"
cmp -s "$WORK/oc-problems" "$WORK/fit-problems" ||
  fail "bad lines said otherwise than orvane-oc: $(diff "$WORK/oc-problems" "$WORK/fit-problems")"
has refit err "2 lines skipped"
has refit err "J13 refitted to $good observations"

# --data untouched; --out complete: every file of --data, the unchanged
# ones byte for byte, and no temporary file left.
snapshot >"$WORK/data-now"
cmp -s "$WORK/data-before" "$WORK/data-now" || fail "--data changed: $(diff "$WORK/data-before" "$WORK/data-now")"
for f in "$WORK"/data/*; do
  name=$(basename "$f")
  [ -f "$WORK/out/$name" ] || { fail "--out lacks $name"; continue; }
  case "$name" in
    J13.XYZ | J13.SIG | satellite-states.tsv | FIT-REPORT.md)
      cmp -s "$f" "$WORK/out/$name" && fail "$name was not rewritten" ;;
    sigma-curve.tsv)
      # J13's curve is the refit's; the others' rows are --data's.
      cmp -s <(grep -v '^J13	' "$f") <(grep -v '^J13	' "$WORK/out/$name") || fail "$name: rows other than J13's changed"
      cmp -s <(grep '^J13	' "$f") <(grep '^J13	' "$WORK/out/$name") && fail "$name: J13's curve was not rewritten" ;;
    *) cmp -s "$f" "$WORK/out/$name" || fail "$name is not the copy of --data's" ;;
  esac
done
# ... and the residual plots' folder.
expected=$(($(ls -A "$WORK/data" | wc -l) + 1))
[ "$(ls -A "$WORK/out" | wc -l)" -eq "$expected" ] || fail "--out holds other files: $(ls -A "$WORK/out")"
grep -q $'^J13\t[0-9.]*\trefit\t' "$WORK/out/satellite-states.tsv" || fail "the state of J13 is not the refit's"
grep -q $'^J6\t[0-9.]*\tfit\t' "$WORK/out/satellite-states.tsv" || fail "the state of J6 is not kept"
has report out/FIT-REPORT.md "| J13 Leda | all | $good | 0 |"
has report out/FIT-REPORT.md "| J13 | 2048-07-01 |"
has report out/FIT-REPORT.md "scaled covariance f^2 data + k^2 prior"
has report out/FIT-REPORT.md "## The new uncertainty files"
# The residual plots before and after, PNG pictures the report shows.
for when in before after; do
  plot="$WORK/out/refit-plots/J13-$when.png"
  head -c 8 "$plot" 2>/dev/null | cmp -s - <(printf '\x89PNG\r\n\x1a\n') || fail "$plot is not a PNG"
  has plots out/FIT-REPORT.md "(refit-plots/J13-$when.png)"
done
[ "$(ls -A "$WORK/out/refit-plots" | wc -l)" -eq 2 ] || fail "refit-plots holds $(ls -A "$WORK/out/refit-plots")"
cmp -s "$WORK/out/refit-plots/J13-before.png" "$WORK/out/refit-plots/J13-after.png" && fail "the plots before and after are the same"
grep -q "made by orvane-fit from the refit" "$WORK/out/J13.SIG" || fail "J13.SIG is not the refit's: $(head -4 "$WORK/out/J13.SIG")"

# orvane-table --uncertainty reads the new J13.SIG: four finite sigma
# columns, sigma_major at least sigma_minor, on a date of the observations
# and far from them.
for start in "01/06/2010 00:00:00.00" "02/01/1900 00:00:00.00" "01/07/2048 00:00:00.00"; do
  "$TABLE" --data "$WORK/out" --satellite J13 --csv --uncertainty --start "$start" >"$WORK/table" 2>"$WORK/table-err" ||
    fail "orvane-table --uncertainty on --out at $start: $(cat "$WORK/table-err")"
  awk -F, 'NR == 2 {
      n = NF; ok = n >= 11 && $(n-3) > 0 && $(n-2) > 0 && $(n-3) >= $(n-2) && $(n-1) >= 0 && $(n-1) < 180 && $n > 0
      for (i = n - 3; i <= n; i++) if ($i !~ /^[0-9.e+-]+$/) ok = 0
      exit !ok
    }' <(tr -d "\r" <"$WORK/table") || fail "orvane-table --uncertainty at $start: $(cat "$WORK/table")"
done

# orvane-oc reads the new folder: the O-C of the refitted orbit.
"$OC" --data "$WORK/out" "$WORK/obs/Leda.dat" >"$WORK/oc-out" 2>/dev/null
[ "$(grep -cE '^J13  [0-9]{4}-' "$WORK/oc-out")" -eq "$good" ] || fail "orvane-oc --data OUT: $(tail -5 "$WORK/oc-out")"

chmod -R u+w "$WORK"
finish orvane-fit
