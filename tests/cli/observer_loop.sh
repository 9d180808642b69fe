#!/bin/bash
# The observer's whole loop on real nights: Leda (J13) as observed from ESO La
# Silla (809) on two nights of May 2009 (the catalogue's lines of that site).
#   plan   orvane-plan finds Leda observable when it was observed: every
#          observation inside the night's window, the window opening where an
#          independent altitude (the observed place, GMST, the site's parallax
#          constants) crosses the limit;
#   O-C    orvane-oc on those lines, within what the position files are
#          documented to reach (0.10", docs/position-files.md);
#   refit  orvane-fit --out a scratch folder: the report, O-C after no worse
#          than before, --data the same bytes as before;
#   predict orvane-table --uncertainty of the old and the new folder at later
#          instants: the new place moved, by less than the old sigma (1 sigma
#          at the 2026 opposition, 3 sigma at the others), and orvane-oc
#          --data of the new folder the smaller O-C.
# Usage: observer_loop.sh ORVANE_PLAN ORVANE_OC ORVANE_FIT ORVANE_TABLE DATA_DIR WORK_DIR
set -u
plan=$1 oc=$2 fit=$3 table=$4 src=$5 work=$6
program=$plan
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

site=809 limit=30
# The data folder the loop starts from: a copy of the shipped one, whose
# checksums are taken before orvane-fit and compared after.
data=$work/data out=$work/refit obs=$work/obs/Leda.dat
mkdir -p "$data" "$work/obs"
find "$src" -maxdepth 1 -type f -exec cp {} "$data/" \;
sums() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
sums "$data" >"$work/data-before"
awk -v s="$site" 'substr($0, 68, 3) == s' "$src/sources/observations/Leda.dat" >"$obs"
[ -s "$obs" ] || { fail "no observation of Leda at $site in the catalogue"; finish observer_loop; }

# The site's east longitude and parallax constants, from the site table.
read -r lon rhosin rhocos < <(sqlite3 -separator ' ' "$data/coorsat.db" \
  "SELECT Longitude, Rosinphi, Rocosphi FROM coorsat WHERE Code = '$site'")
[ -n "${rhocos:-}" ] || fail "site $site not in the site table"

# One line per night: the evening's date (dd/mm/yyyy, the local date half a
# day before the observation) and the night's observations as
# "jd ra_hours dec_degrees" (catalogue columns, UTC Julian dates).
awk -v lon="$lon" '
  function civil(jd,   z, a, b, c, d, e, m, y, day) {
    z = int(jd + 0.5); a = int((z - 1867216.25) / 36524.25); a = z + 1 + a - int(a / 4)
    b = a + 1524; c = int((b - 122.1) / 365.25); d = int(365.25 * c); e = int((b - d) / 30.6001)
    day = b - d - int(30.6001 * e); m = e < 14 ? e - 1 : e - 13; y = m > 2 ? c - 4716 : c - 4715
    return sprintf("%02d/%02d/%04d", day, m, y)
  }
  {
    jd = substr($0, 40, 16) + 0
    ra = substr($0, 2, 2) + substr($0, 5, 2) / 60 + substr($0, 8, 7) / 3600
    dec = substr($0, 17, 2) + substr($0, 20, 2) / 60 + substr($0, 23, 6) / 3600
    if (substr($0, 16, 1) == "-") dec = -dec
    night = civil(jd + (lon > 180 ? lon - 360 : lon) / 360 - 0.5)
    if (!(night in seen)) { seen[night] = 1; order[++n] = night }
    list[night] = list[night] " " sprintf("%.8f %.9f %.8f", jd, ra, dec)
  }
  END { for (i = 1; i <= n; i++) print order[i] list[order[i]] }' "$obs" >"$work/nights"
[ "$(wc -l <"$work/nights")" -ge 2 ] || fail "expected at least two nights: $(cat "$work/nights")"

# The altitude (degrees, geometric) of a place at a UTC Julian date from the
# site: GMST (IAU 1982, UT1 taken as UTC), the geodetic latitude from the
# geocentric one of the parallax constants. Its own error, with the place
# not carried to the equinox of date: about 0.15 degrees.
oracle='function alt(jd, ra, dec,   pi, r, lst, h, phi) {
    pi = atan2(0, -1); r = pi / 180
    lst = 280.46061837 + 360.98564736629 * (jd - 2451545) + lon
    h = (lst - 15 * ra) * r
    phi = atan2(rhosin / 0.99330562, rhocos)
    return atan2(sin(phi) * sin(dec * r) + cos(phi) * cos(dec * r) * cos(h),
                 sqrt(1 - (sin(phi) * sin(dec * r) + cos(phi) * cos(dec * r) * cos(h)) ^ 2)) / r
  }
  function iso(jd,   z, f, a, b, c, d, e, m, y, day, s) {
    z = int(jd + 0.5); f = jd + 0.5 - z; a = int((z - 1867216.25) / 36524.25); a = z + 1 + a - int(a / 4)
    b = a + 1524; c = int((b - 122.1) / 365.25); d = int(365.25 * c); e = int((b - d) / 30.6001)
    day = b - d - int(30.6001 * e); m = e < 14 ? e - 1 : e - 13; y = m > 2 ? c - 4716 : c - 4715
    s = int(f * 86400 + 0.5)
    return sprintf("%04d-%02d-%02dT%02d:%02d:%02d", y, m, day, int(s / 3600), int(s % 3600 / 60), s % 60)
  }
  function jdof(t,   y, m, d, a, b) {  # YYYY-MM-DDTHH:MM:SS to a Julian date
    y = substr(t, 1, 4) + 0; m = substr(t, 6, 2) + 0; d = substr(t, 9, 2) + 0
    if (m <= 2) { y--; m += 12 }
    a = int(y / 100); b = 2 - a + int(a / 4)
    return int(365.25 * (y + 4716)) + int(30.6001 * (m + 1)) + d + b - 1524.5 \
           + (substr(t, 12, 2) * 3600 + substr(t, 15, 2) * 60 + substr(t, 18, 2)) / 86400
  }'

# 1. Plan: each night Leda was observed, orvane-plan says it was observable
# when it was.
while read -r night rest; do
  expect_status 0 --data "$data" --site "$site" --date "$night" --satellites J13 --csv --min-altitude "$limit"
  row=$(grep "^[0-9-]*,J13," "$work/out")
  [ -n "$row" ] || { fail "plan $night: no row for J13: $(cat "$work/out")"; continue; }
  echo "$row" | awk -F, -v lon="$lon" -v rhosin="$rhosin" -v rhocos="$rhocos" -v limit="$limit" \
      -v obs="$rest" -v night="$night" "$oracle"'
    {
      if ($5 == "" || $6 == "") { print "plan " night ": J13 not observable: " $0; exit 1 }
      n = split(obs, v, " "); bad = 0
      for (i = 1; i <= n; i += 3) {
        t = iso(v[i]); a = alt(v[i], v[i + 1], v[i + 2])
        if (t < $5 || t > $6 || t < $3 || t > $4 || a < limit) {
          if (bad++ < 3) print "plan " night ": observed at " t ", altitude " a ": outside the window " $5 " to " $6 \
                               " or the dark night " $3 " to " $4 " or below " limit
        }
      }
      if (bad > 3) print "plan " night ": " bad " observations so"
      # The window opens at the altitude limit unless at dusk, and closes
      # there unless at dawn: there the observed place stands at the limit.
      if ($5 != $3) { a = alt(jdof($5), v[2], v[3]); if (a < limit - 0.25 || a > limit + 0.25) { print "plan " night ": altitude " a " at the window start " $5; bad = 1 } }
      if ($6 != $4) { a = alt(jdof($6), v[n - 1], v[n]); if (a < limit - 0.25 || a > limit + 0.25) { print "plan " night ": altitude " a " at the window end " $6; bad = 1 } }
      if ($8 < limit) { print "plan " night ": best altitude " $8 " below the limit"; bad = 1 }
      exit bad
    }' || fail "the planner disagrees with the night observed ($row)"
done <"$work/nights"

# RMS O-C in RA cos Dec and Dec of the observations kept, from orvane-oc --csv.
rms() { awk -F, 'NR > 1 && $8 == 0 { n++; r += $6 * $6; d += $7 * $7 }
                 END { if (n) printf "%d %.6f %.6f\n", n, sqrt(r / n), sqrt(d / n); else print "0 0 0" }' "$1"; }

# 2. O-C of the real observations against the shipped orbits.
program=$oc
expect_status 0 --data "$data" --csv "$obs"
cp "$work/out" "$work/oc-before.csv"
read -r kept ra_before dec_before < <(rms "$work/oc-before.csv")
[ "$kept" = "$(wc -l <"$obs")" ] || fail "O-C before: $kept of $(wc -l <"$obs") observations kept"
# Both coordinates together as good as the files are documented to be
# against the observations of 1995-2014 (0.05-0.10").
awk -v r="$ra_before" -v d="$dec_before" 'BEGIN { exit !(sqrt((r * r + d * d) / 2) <= 0.10) }' ||
  fail "O-C before: RMS $ra_before\" / $dec_before\", above 0.10\""

# 3. Refit Leda to those nights into a scratch folder.
program=$fit
expect_status 0 --data "$data" --out "$out" --satellites J13 --threads 2 "$obs"
grep -q "J13 refitted to $kept observations" "$work/err" || fail "refit: $(cat "$work/err")"
sums "$data" >"$work/data-after"
cmp -s "$work/data-before" "$work/data-after" ||
  fail "--data changed by the refit: $(diff "$work/data-before" "$work/data-after" | head -5)"
[ -s "$out/FIT-REPORT.md" ] || fail "no FIT-REPORT.md in $out"
# The report's row of the site: O-C before and after, RA cos Dec and Dec.
row=$(grep "^| J13 Leda | $site | $kept | " "$out/FIT-REPORT.md")
[ -n "$row" ] || fail "the report has no O-C row for J13 at $site"
echo "$row" | awk -F'|' '{ gsub(/ /, ""); if ($8 > $6 + 0.002 || $9 > $7 + 0.002) exit 1 }' ||
  fail "the report's O-C after is above before: $row"

# 4. Predict: the old and the new folder at later instants, with their sigma.
program=$table
place() {  # folder instant: "ra_hours dec_degrees sigma_major_arcsec" in $work/place
  expect_status 0 --data "$1" --satellite J13 --site "$site" --csv --uncertainty --start "$2"
  tr -d '\r' <"$work/out" | awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) c[$i] = i }
    NR == 2 { print $c["ra_hours"], $c["dec_degrees"], $c["sigma_major_arcsec"] }' >"$work/place"
}
if grep -q "made by orvane-fit from the refit" "$out/J13.SIG" 2>/dev/null; then
  # instant, how many of the old sigma the new place may stand from the old
  while read -r day time k; do
    place "$data" "$day $time" && read -r ra0 dec0 s0 <"$work/place"
    place "$out" "$day $time" && read -r ra1 dec1 s1 <"$work/place"
    awk -v a="$ra0" -v b="$dec0" -v s="$s0" -v c="$ra1" -v d="$dec1" -v s1="$s1" -v k="$k" -v t="$day" 'BEGIN {
        r = atan2(0, -1) / 180
        x = (c - a) * 15 * 3600 * cos(b * r); y = (d - b) * 3600; m = sqrt(x * x + y * y)
        if (!(s > 0 && s1 > 0)) { print t ": sigma " s " / " s1; exit 1 }
        if (m < 0.001) { print t ": the refitted place is the old one (" m "\")"; exit 1 }
        if (m > k * s) { print t ": the new place is " m "\" from the old, beyond " k " x sigma " s "\""; exit 1 }
      }' || fail "prediction at $day"
  done <<'EOF'
10/01/2026 00:00:00.00 1
01/03/2016 00:00:00.00 3
01/01/2035 00:00:00.00 3
01/07/2048 00:00:00.00 3
EOF
else
  echo "SKIP: $out/J13.SIG is not the refit's: the new place against the old sigma not checked"
fi

# ... and the refitted folder fits the observations better.
program=$oc
expect_status 0 --data "$out" --csv "$obs"
cp "$work/out" "$work/oc-after.csv"
read -r kept_after ra_after dec_after < <(rms "$work/oc-after.csv")
[ "$kept_after" = "$kept" ] || fail "O-C after: $kept_after observations kept instead of $kept"
awk -v a="$ra_before" -v b="$dec_before" -v c="$ra_after" -v d="$dec_after" \
  'BEGIN { exit !(c * c + d * d < a * a + b * b - 1e-6) }' ||
  fail "O-C after the refit $ra_after\" / $dec_after\" not below before $ra_before\" / $dec_before\""
echo "O-C RMS before $ra_before / $dec_before, after $ra_after / $dec_after (arcsec, $kept observations)"

finish observer_loop
