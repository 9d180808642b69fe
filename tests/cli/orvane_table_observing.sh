#!/bin/bash
# orvane-table --csv --observing: its usage errors, the twelve columns' names
# and order after the others (and after --relative's), empty airmass below
# the horizon, the same rows on one thread and on four, and the apparent
# altitude where orvane-plan's windows open and close (the planner computes
# the place and the altitude itself) at the altitude limit within 0.01
# degree.
# Usage: orvane_table_observing.sh ORVANE_TABLE ORVANE_PLAN DATA_DIR WORK_DIR
set -u
table=$1 plan=$2 data=$3 work=$4 program=$table
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
site=(--topocentric --longitude 289.26626 --rho-sin -0.486052 --rho-cos 0.873440)

expect_status 2 --data "$data" --satellite J6 --csv --observing
grep -q "needs --topocentric" "$work/err" || fail "geocentric --observing: $(cat "$work/err")"
expect_status 2 --data "$data" --satellite J6 "${site[@]}" --observing
grep -q "needs --csv" "$work/err" || fail "--observing without --csv: $(cat "$work/err")"
expect_status 2 --data "$data" --satellite J6 "${site[@]}" --csv --pressure 700
grep -q "go with --observing" "$work/err" || fail "--pressure without --observing: $(cat "$work/err")"
expect_status 2 --data "$data" --satellite J6 "${site[@]}" --csv --observing --temperature hot
# Without the Sun's and the Moon's files: exit 1, the file named, no row.
mkdir -p "$work/partial" && cp "$data"/BARYCENT.XYZ "$data"/EMB.XYZ "$data"/JUPITER.XYZ "$data"/J6.XYZ "$work/partial"/
expect_status 1 --data "$work/partial" --satellite J6 "${site[@]}" --csv --observing
grep -q "SUN.XYZ" "$work/err" || fail "missing SUN.XYZ not named: $(cat "$work/err")"
[ -s "$work/out" ] && fail "rows written without SUN.XYZ"

if [ ! -f "$data/SUN.XYZ" ] || [ ! -f "$data/MOON.XYZ" ]; then
  echo "SUN.XYZ and MOON.XYZ not in $data: the runs on them are skipped"
  [ "$failures" = 0 ] && echo "orvane-table --observing: all checks passed"
  exit $((failures > 0))
fi

names="altitude_deg,azimuth_deg,apparent_altitude_deg,airmass,hour_angle_hours,sun_altitude_deg,moon_altitude_deg,moon_separation_deg,moon_illumination,phase_angle_deg,solar_elongation_deg,v_magnitude"
span=(--start "10/01/2026 12:00:00.00" --end "11/01/2026 12:00:00.00" --step "0 00:10:00.00")
expect_status 0 --data "$data" --satellite J6 "${site[@]}" "${span[@]}" --csv --observing --jobs 1
[ "$(head -1 "$work/out" | tr -d '\r')" = "date,time,jd,ra_hours,dec_degrees,jovicentric_distance_au,distance_au,$names" ] ||
  fail "header: $(head -1 "$work/out")"
cp "$work/out" "$work/one"
expect_status 0 --data "$data" --satellite J6 "${site[@]}" "${span[@]}" --csv --observing --jobs 4
cmp -s "$work/one" "$work/out" || fail "--jobs 4 gives other rows than --jobs 1"
# Every row 19 fields; the airmass empty exactly where the apparent altitude is below 0.
awk -F, 'NR > 1 { gsub(/\r/, ""); if (NF != 19) { print "fields " NF; exit 1 }
         if (($10 < 0) != ($11 == "")) { print "airmass " $11 " at " $10; exit 1 } }' "$work/one" ||
  fail "rows: $(awk -F, 'NR == 3' "$work/one")"
awk -F, 'NR > 1 && $10 < 0 { low++ } NR > 1 && $10 > 30 { high++ } END { exit !(low > 0 && high > 0) }' "$work/one" ||
  fail "the day should hold the satellite below the horizon and above 30 degrees"
# Half the pressure at the same temperature: half the refraction.
expect_status 0 --data "$data" --satellite J6 "${site[@]}" "${span[@]}" --csv --observing --pressure 505 --temperature 10
paste -d, "$work/one" "$work/out" | awk -F, 'NR > 1 && $8 > 20 { gsub(/\r/, ""); r = ($10 - $8) / ($29 - $27);
  if (r < 1.999999 || r > 2.000001) { print "ratio " r; exit 1 } n++ } END { exit !(n > 0) }' ||
  fail "--pressure 505 does not halve the refraction"
expect_status 0 --data "$data" --satellite J6 "${site[@]}" "${span[@]}" --csv --relative --observing
[ "$(head -1 "$work/out" | tr -d '\r')" = "date,time,jd,ra_hours,dec_degrees,jovicentric_distance_au,distance_au,xi_arcsec,eta_arcsec,separation_arcsec,position_angle_deg,$names" ] ||
  fail "--relative --observing header: $(head -1 "$work/out")"

# The apparent altitude where orvane-plan's windows open and close (the
# altitude limit, 30 degrees, rising or setting by 0.2 degree a minute; the
# plan's instants are rounded to the second).
"$plan" --data "$data" --longitude 289.26626 --rho-sin -0.486052 --rho-cos 0.873440 --date 10/01/2026 --csv \
  > "$work/plan" || fail "orvane-plan"
checked=0
while IFS=, read -r night sat dusk dawn start end best rest; do
  [ "$night" = night ] && continue
  for at in "$start" "$end"; do
    [ -n "$at" ] && [ "$at" != "$dusk" ] && [ "$at" != "$dawn" ] || continue
    d=${at:8:2}/${at:5:2}/${at:0:4} t=${at:11:8}
    row=$("$table" --data "$data" --satellite "$sat" "${site[@]}" --start "$d $t.00" --csv --observing | sed -n 2p)
    ours=$(echo "$row" | cut -d, -f10)
    awk -v a="$ours" 'BEGIN { d = a - 30; exit !(d < 0.01 && d > -0.01) }' ||
      fail "$sat at $at: apparent altitude $ours in the table, 30 in the plan"
    checked=$((checked + 1))
  done
done < "$work/plan"
[ "$checked" -ge 12 ] || fail "only $checked window ends compared"

finish "orvane-table --observing"
