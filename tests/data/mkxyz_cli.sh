#!/bin/bash
# The interface of orvane-mkxyz, run for real: bad options, and bad inputs
# (Horizons exports with absurd values, too few rows, a FIFO, a device, a
# site table with an impossible longitude, a table the fit cannot follow)
# that must each be refused with a clear message and leave the files already
# in the output directory exactly as they were, with no temporary file left.
# The Horizons cases make EMB.XYZ in one block of four terms, which needs
# no Swiss Ephemeris and takes well under a second.
# Usage: mkxyz_cli.sh TOOL SOURCE_DIR WORKDIR
set -u
TOOL=$(realpath "$1")
SRC=$(realpath "$2")
WORK=$(realpath -m "$3")
# Each run at most 60 s.
RUN_TIMEOUT=60
# shellcheck source=cli_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/cli_checks.sh"
mkdir -p "$WORK/out" "$WORK/cwd"
# Run from a directory of its own: a default output directory ("data") is
# never one of the source tree's.
cd "$WORK/cwd" || exit 1
# The output directory holds exactly what it held, and nothing else.
unchanged() {
  listing "$WORK/out" >"$WORK/now"
  cmp -s "$WORK/before" "$WORK/now" || fail "$1: the output directory changed: $(diff "$WORK/before" "$WORK/now")"
}
snapshot() { listing "$WORK/out" >"$WORK/before"; }

# An EMB table of 2-day rows from 1899 to 2064, as Horizons writes it;
# $1 an awk expression for the radius of row n (au).
table() {
  awk -v radius="$1" 'BEGIN {
    print "Target body name: Earth-Moon Barycenter (3)"
    print "Center body name: Solar System Barycenter (0)"
    print "Output units    : AU-D"
    print "Reference frame : ICRF"
    print "Coordinate systm: Earth Mean Equator and Equinox of Reference Epoch"
    print "JDTDB, Calendar Date (TDB), X, Y, Z,"
    print "$$SOE"
    pi = atan2(0, -1)
    n = 0
    for (t = 2415018.5; t <= 2475022.5; t += 2) {
      a = 2 * pi * (t - 2451545) / 365.25
      r = (radius == "zigzag") ? ((n % 2) ? 0.9 : 1.1) : 1.0
      n++
      printf "%.1f, A.D. 2000-Jan-01 00:00:00.0000, %.15e, %.15e, %.15e,\n", t, r * cos(a), r * 0.917 * sin(a), r * 0.398 * sin(a)
    }
    print "$$EOE"
  }'
}
EMB=(--out "$WORK/out" --only EMB --length EMB=60000 --max-terms EMB=4)

# Options: one line on standard error, exit status 2.
for bad in "--threads abc" "--threads 100000" "--threads 0" "--threads -3" "--threads 4x" "--prior-km 1e999" \
           "--length EMB=1e308" "--length EMB=abc" "--target J6=-1" "--join-width JUPITER=0" "--patience J6=x" \
           "--offset-terms J6=250" "--horizons J1=x.txt" "--only J5" "--separation J6=nan"; do
  # shellcheck disable=SC2086
  run "bad option $bad" 2 --out "$WORK/never" $bad
  [ ! -e "$WORK/never" ] || fail "bad option $bad: $WORK/never was made"
  rm -rf "$WORK/never"
  [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "bad option $bad: one line on standard error, got $(cat "$WORK/err")"
  lacks_stoi=$(grep -c "stoi\|stod" "$WORK/err")
  [ "$lacks_stoi" -eq 0 ] || fail "bad option $bad: $(cat "$WORK/err")"
done
run threads-abc 2 --out "$WORK/never" --threads abc
has threads-abc err '--threads: expected a whole number from 1 to 256, got "abc"'
run threads-huge 2 --out "$WORK/never" --threads 100000
has threads-huge err "from 1 to 256"
run unknown 2 --out "$WORK/never" --frobnicate
has unknown err 'unknown option "--frobnicate"'
has unknown err "[--join-width NAME=DAYS ...]"

# A good table makes the file.
table circle >"$WORK/emb.txt"
run good 0 "${EMB[@]}" --horizons EMB="$WORK/emb.txt"
[ -s "$WORK/out/EMB.XYZ" ] || fail "good: no EMB.XYZ"
has good err "EMB.XYZ: 1 blocks"
snapshot

# A value of 1e308 in a row: refused with its line, nothing written.
awk 'NR == 5000 { sub(/, [^,]*,/, ", 1e308,") } { print }' "$WORK/emb.txt" | \
  awk -F, 'NR == 5000 { $3 = " -1e308" } { print }' OFS=, >"$WORK/huge.txt"
run huge 1 "${EMB[@]}" --horizons EMB="$WORK/huge.txt"
has huge err "huge.txt: Horizons export line 5000: a coordinate of -1e+308 au is not a position"
unchanged huge
# 1e309, nan and inf are not numbers.
for value in 1e309 nan inf; do
  awk -F, -v v="$value" 'NR == 777 { $4 = " " v } { print }' OFS=, "$WORK/emb.txt" >"$WORK/bad.txt"
  run "value $value" 1 "${EMB[@]}" --horizons EMB="$WORK/bad.txt"
  has "value $value" err "Horizons export line 777: Y \"$value\" is not a number"
  unchanged "value $value"
done
# A Julian date of 1e308.
awk -F, 'NR == 9 { $1 = "1e308" } { print }' OFS=, "$WORK/emb.txt" >"$WORK/date.txt"
run date 1 "${EMB[@]}" --horizons EMB="$WORK/date.txt"
has date err "line 9: Julian date 1e+308 is not a date"
unchanged date

# Two rows, from the first date to the last: far too few for the fit.
{ head -8 "$WORK/emb.txt"; tail -2 "$WORK/emb.txt"; } >"$WORK/two.txt"
[ "$(grep -c 'A.D.' "$WORK/two.txt")" -eq 2 ] || fail "two rows: the fixture has $(grep -c 'A.D.' "$WORK/two.txt") rows"
run two-rows 1 "${EMB[@]}" --horizons EMB="$WORK/two.txt"
has two-rows err "two.txt: 2 rows"
has two-rows err "EMB.XYZ needs a row at least every 2 days"
unchanged two-rows

# A FIFO and a device: refused at once, not read.
mkfifo "$WORK/fifo"
run fifo 1 "${EMB[@]}" --horizons EMB="$WORK/fifo"
has fifo err "cannot read $WORK/fifo: a FIFO, not a regular file"
unchanged fifo
run zero 1 "${EMB[@]}" --horizons EMB=/dev/zero
has zero err "cannot read /dev/zero: a character device, not a regular file"
unchanged zero
# Larger than any export: refused without being read.
truncate -s 300M "$WORK/sparse.txt"
run too-large 1 "${EMB[@]}" --horizons EMB="$WORK/sparse.txt"
has too-large err "larger than the 256 MB an input file may have"
unchanged too-large

# A table the fit cannot follow: the file written misses it by far and does
# not replace the good one.
table zigzag >"$WORK/zigzag.txt"
run zigzag 1 "${EMB[@]}" --horizons EMB="$WORK/zigzag.txt"
has zigzag err "EMB.XYZ not replaced: the written file misses its source by"
unchanged zigzag

# A site table with a longitude of 1e308: refused with its line before
# anything is computed.
sed '3s/^000   0.0000/000    1e308/' "$SRC/data/sources/ObsCodes.html" >"$WORK/ObsCodes.html"
grep -q '^000    1e308 ' "$WORK/ObsCodes.html" || fail "sites: the fixture was not made"
run sites 1 --out "$WORK/out" --only J6 --sites "$WORK/ObsCodes.html"
has sites err "ObsCodes.html:3: site 000: longitude 1e308 is not 0 to 360 degrees"
unchanged sites
sed '500s/^511   5.7157 0.72140/511   5.7157 7.72140/' "$SRC/data/sources/ObsCodes.html" >"$WORK/ObsCodes.html"
run sites-rho 1 --out "$WORK/out" --only J6 --sites "$WORK/ObsCodes.html"
has sites-rho err "ObsCodes.html:500: site 511: rho cos phi' 7.72140"
unchanged sites-rho

# --help and --version to a full disk fail.
if [ -w /dev/full ]; then
  "$TOOL" --help >/dev/full 2>"$WORK/err" && fail "--help > /dev/full: exit status 0"
  has help-full err "orvane-mkxyz: standard output: No space left on device"
  "$TOOL" --version >/dev/full 2>/dev/null && fail "--version > /dev/full: exit status 0"
fi

finish mkxyz_cli
