#!/bin/bash
# orvane-plan's command line: its exit statuses, messages and CSV, on the
# shipped files. Usage: orvane_plan_cli.sh ORVANE_PLAN DATA_DIR WORK_DIR
set -u
plan=$1 data=$2 work=$3 program=$plan
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

expect_status 0 --help
grep -q "^Usage: orvane-plan" "$work/out" || fail "--help"
expect_status 0 --version
grep -q "^orvane-plan (Orvane)" "$work/out" || fail "--version"
# Bad usage: one line on standard error, exit 2.
expect_status 2 --date 10/01/2026
grep -q "no site" "$work/err" || fail "no site: $(cat "$work/err")"
expect_status 2 --site 809
expect_status 2 --site 809 --date 32/01/2026
expect_status 2 --site 809 --date 10/01/2026 --satellites J5
expect_status 2 --site 809 --date 10/01/2026 --min-altitude high
expect_status 2 --longitude 10 --rho-sin 0.7 --date 10/01/2026
expect_status 2 --site 809 --date 30/10/2048 --nights 5
expect_status 2 --elongations --start 01/02/2026 --end 01/01/2026
expect_status 2 --site 809 --date 10/01/2026 --bogus
expect_status 2 --site 809 --date 10/01/2026 --chart night.gif
grep -q "png, .svg or .pdf" "$work/err" || fail "--chart of another extension: $(cat "$work/err")"
expect_status 2 --site 809 --date 10/01/2026 --chart night.png --chart-size 20
expect_status 2 --elongations --start 01/01/2026 --end 01/02/2026 --chart night.png
[ "$(wc -l < "$work/err")" = 1 ] || fail "more than one line on standard error for bad usage"
expect_status 2 --data "$work/nowhere" --site 809 --date 10/01/2026

# A data directory without the Sun's and the Moon's files: exit 1, the file named.
mkdir -p "$work/partial" && cp "$data"/BARYCENT.XYZ "$data"/EMB.XYZ "$data"/JUPITER.XYZ "$work/partial"/
expect_status 1 --data "$work/partial" --longitude 289.26626 --rho-sin -0.486052 --rho-cos 0.873440 --date 10/01/2026
grep -q "SUN.XYZ" "$work/err" || fail "missing SUN.XYZ not named: $(cat "$work/err")"

if [ -f "$data/SUN.XYZ" ] && [ -f "$data/MOON.XYZ" ]; then
  expect_status 0 --data "$data" --site 809 --date 10/01/2026 --nights 2 --csv
  head -1 "$work/out" | grep -qx "night,satellite,dusk_ut,dawn_ut,start_ut,end_ut,best_ut,best_altitude_deg,v_magnitude,separation_arcsec,moon_separation_deg,moon_illumination" || fail "CSV header"
  [ "$(wc -l < "$work/out")" = 17 ] || fail "2 nights x 8 satellites: $(wc -l < "$work/out") lines"
  grep -q "^2026-01-10,J6,2026-01-11T00:4[0-9]:[0-9][0-9],2026-01-11T08:5" "$work/out" || fail "J6 row: $(sed -n 2p "$work/out")"
  # The site by hand gives the site table's rows.
  "$plan" --data "$data" --longitude 289.26626 --rho-sin -0.486052 --rho-cos 0.873440 --date 10/01/2026 --nights 2 --csv > "$work/hand"
  cmp -s "$work/out" "$work/hand" || fail "--site 809 and the same site by hand differ"
  expect_status 0 --data "$data" --site 809 --date 21/06/2026 --satellites J6
  # --chart: the same plan on standard output, the night drawn in each format.
  "$plan" --data "$data" --site 809 --date 10/01/2026 > "$work/text"
  for ext in png svg pdf; do
    expect_status 0 --data "$data" --site 809 --date 10/01/2026 --chart "$work/night.$ext" --chart-size 600
    cmp -s "$work/out" "$work/text" || fail "--chart $ext changed the plan's text"
  done
  [ "$(head -c 8 "$work/night.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "night.png is not a PNG"
  # 600 x 360 pixels: the IHDR's width and height.
  [ "$(dd if="$work/night.png" bs=1 skip=16 count=8 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 0000025800000168 ] ||
    fail "night.png is not 600 x 360"
  head -c 5 "$work/night.pdf" | grep -q "%PDF-" || fail "night.pdf is not a PDF"
  python3 -c "import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])" "$work/night.svg" 2>/dev/null ||
    fail "night.svg is not well-formed XML"
  grep -q "Night of 2026-01-10 at 809" "$work/night.svg" || fail "the SVG has no title of the night"
  # A file that cannot be written: exit 1, the file named, nothing left.
  expect_status 1 --data "$data" --site 809 --date 10/01/2026 --chart "$work/no/such/dir/night.png"
  grep -q "no/such/dir/night.png" "$work/err" || fail "unwritable chart not named: $(cat "$work/err")"
  expect_status 0 --data "$data" --elongations --start 01/01/2026 --end 01/01/2027 --satellites J13 --csv
  [ "$(sed -n 1p "$work/out")" = "satellite,ut,side,separation_arcsec,position_angle_deg" ] || fail "elongation header"
  [ "$(grep -c '^J13,2026-' "$work/out")" -ge 2 ] || fail "Leda's elongations in 2026"
else
  echo "SUN.XYZ and MOON.XYZ not in $data: the runs on them are skipped"
fi

finish "orvane-plan"
