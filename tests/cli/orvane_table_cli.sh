#!/bin/bash
# The interface of orvane-table: output bytes, exit statuses and messages.
# Usage: orvane_table_cli.sh TOOL WRITE_TEST_DATA WORKDIR
set -u
TOOL=$1
WRITE_DATA=$2
WORK=$3
rm -rf "$WORK" && mkdir -p "$WORK/empty"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect NAME STATUS STREAM TEXT -- ARGS...: runs in $WORK/empty unless --data is given.
expect() {
  local name=$1 status=$2 stream=$3 text=$4
  shift 5
  (cd "$WORK/empty" && "$TOOL" "$@" >"$WORK/out" 2>"$WORK/err")
  local rc=$?
  [ "$rc" -eq "$status" ] || fail "$name: exit status $rc, expected $status ($(cat "$WORK/err"))"
  if [ -n "$text" ]; then
    grep -qF -- "$text" "$WORK/$stream" || fail "$name: $stream lacks '$text': $(head -c 400 "$WORK/$stream")"
  fi
  if [ "$status" -eq 2 ]; then
    [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "$name: a bad option gives one line on standard error"
  fi
}

expect missing-files 1 err "BARYCENT.XYZ: File not found." --
expect bad-option 2 err "unknown option" -- --frobnicate
expect bad-satellite 2 err "J6 to J13" -- --satellite J5
expect bad-time 2 err "UT or TT" -- --time GMT
expect bad-month 2 err "illegal number of month" -- --start "01/13/2000 00:00:00.00"
expect bad-day 2 err "illegal number of day" -- --start "31/04/2000 00:00:00.00"
expect too-early 2 err "Error : the date must be after 01/01/1900" -- --start "31/12/1899 00:00:00.00"
expect too-late 2 err "Error : the date must be before 01/07/2048" -- --start "02/07/2048 00:00:00.00"
expect bad-hour 2 err "Error : illegal hour" -- --start "01/01/2000 25:00:00.00"
expect bad-seconds 2 err "Error : illegal seconde" -- --start "01/01/2000 12:00:60.00"
expect bad-form 2 err "dd/mm/yyyy hh:mm:ss.ss" -- --start "1/1/2000"
expect bad-step 2 err "Error : Invalid number of days " -- --end "02/01/2000 00:00:00.00" --step "x 00:00:00.00"
expect end-without-step 2 err "go together" -- --end "02/01/2000 00:00:00.00"
expect bad-longitude 2 err "'2,3' is not a valid floating point value" -- --topocentric --longitude 2,3
expect site-without-topocentric 2 err "--topocentric" -- --longitude 2.3
expect missing-value 2 err "needs a value" -- --start
expect help 0 out "--satellite J6..J13" -- --help

"$WRITE_DATA" "$WORK/data" || fail "write_test_data"
D=$WORK/data

# One date: seven lines, CR LF after each, the degree sign as byte 176.
expect one-date 0 out "Ephemerides of Satellite VI" -- --data "$D"
[ "$(grep -c $'\r$' "$WORK/out")" -eq 7 ] || fail "one-date: expected 7 lines ending in CR LF"
[ "$(wc -l <"$WORK/out")" -eq 7 ] || fail "one-date: expected 7 lines"
grep -q $'\xb0' "$WORK/out" || fail "one-date: no byte 176"
sed -n 7p "$WORK/out" | grep -q '^ 1/ 1/2000 at 12  0  0\.00  ' || fail "one-date: table line $(sed -n 7p "$WORK/out")"
[ "$(sed -n 7p "$WORK/out" | tr -d '\r' | wc -c)" -eq 85 ] || fail "one-date: the table line is not 84 columns"

# Also from the current directory, by bare names.
(cd "$D" && "$TOOL" >"$WORK/cwd") || fail "run in the data directory"
cmp -s "$WORK/cwd" "$WORK/out" || fail "bare names in the current directory give another table"

# An interval, topocentric, in TT, for J10.
expect interval 0 out "Location :Paris" -- --data "$D" --satellite J10 --time TT --topocentric \
  --site-name Paris --longitude 2.33675 --rho-cos 0.659470 --rho-sin 0.749223 \
  --start "01/01/2000 00:00:00.00" --end "03/01/2000 00:00:00.00" --step "1 00:00:00.00"
head -1 "$WORK/out" | grep -q "Ephemerides of Satellite X"$'\r' || fail "interval: title"
grep -q "^Tab interval  :   1 days and 00:00:00.00"$'\r' "$WORK/out" || fail "interval: step label"
grep -q "Date (TT).*Topocentric"$'\r' "$WORK/out" || fail "interval: heading"
[ "$(grep -c ' at ' "$WORK/out")" -eq 4 ] || fail "interval: two table lines and two date labels expected"

# CSV: header and one row an instant, 17 significant digits.
expect csv 0 out "date,time,jd,ra_hours,dec_degrees,jovicentric_distance_au,distance_au" -- --data "$D" --csv \
  --start "01/01/2000 00:00:00.00" --end "01/01/2000 03:00:00.00" --step "0 01:00:00.00"
[ "$(wc -l <"$WORK/out")" -eq 4 ] || fail "csv: expected a header and 3 rows"
sed -n 2p "$WORK/out" | grep -qE '^01/01/2000,00:00:00.00,2451544.5,[0-9.]{17,},' || fail "csv row: $(sed -n 2p "$WORK/out")"

# Outside the validity of the files: the stop line in code page 437 on standard output.
expect stop 1 out "" -- --data "$D" --time TT --start "01/01/1900 00:00:00.00"
printf 'stop : Temps ext\x82rieur \x85 l'"'"'intervalle de validit\x82\r\n' >"$WORK/stop"
tail -c "$(wc -c <"$WORK/stop")" "$WORK/out" | cmp -s - "$WORK/stop" || fail "stop line: $(tail -1 "$WORK/out" | od -c | head -3)"

# --jobs: the same bytes on any number of threads, for tables forward and
# backward, topocentric, in CSV, and stopping at the files' first valid date.
expect bad-jobs 2 err "--jobs" -- --jobs 0
expect bad-jobs-text 2 err "--jobs" -- --jobs x
jobs_case() {
  local name=$1 status=$2
  shift 2
  (cd "$WORK/empty" && "$TOOL" --data "$D" --jobs 1 "$@" >"$WORK/one" 2>/dev/null)
  local rc1=$?
  for j in 2 3 8; do
    (cd "$WORK/empty" && "$TOOL" --data "$D" --jobs $j "$@" >"$WORK/many" 2>/dev/null)
    local rc=$?
    [ "$rc" -eq "$status" ] && [ "$rc1" -eq "$status" ] || fail "jobs $name: exit status $rc1 / $rc, expected $status"
    cmp -s "$WORK/one" "$WORK/many" || fail "jobs $name: --jobs $j differs from --jobs 1"
  done
  [ "$(wc -l <"$WORK/one")" -gt 2000 ] || fail "jobs $name: only $(wc -l <"$WORK/one") lines"
}
jobs_case forward 0 --start "01/01/2000 00:00:00.00" --end "01/06/2000 00:00:00.00" --step "0 01:00:00.00"
jobs_case backward-topocentric 0 --satellite J9 --topocentric --time TT \
  --start "01/06/2030 00:00:00.00" --end "01/01/2030 00:00:00.00" --step "0 00:45:00.00"
jobs_case csv 0 --csv --start "01/01/2040 00:00:00.00" --end "01/03/2040 00:00:00.00" --step "0 00:30:00.00"
jobs_case stop 1 --time TT --start "03/01/1900 00:00:00.00" --end "01/01/1900 00:00:00.00" --step "0 00:01:00.00"
tail -c "$(wc -c <"$WORK/stop")" "$WORK/many" | cmp -s - "$WORK/stop" || fail "jobs stop: no stop line at the end"

# A missing satellite file.
rm "$D/J13.XYZ"
expect missing-satellite 1 err "J13.XYZ: File not found." -- --data "$D" --satellite J13

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
