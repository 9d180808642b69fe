#!/bin/bash
# orvane-oc --plot on the catalogue's Leda observations: a well-formed SVG,
# PNG and PDF, the SVG with one point a panel for each observation not
# rejected (and one a site in the legend), as many as --csv lists; a file
# name that is no picture's is a bad command line; a file that cannot be
# written is said, and a plot already there is left as it was.
# Usage: orvane_oc_plot.sh ORVANE_OC DATA_DIR WORKDIR
set -u
OC=$1
DATA=$2
WORK=$3
work=$WORK
program=$OC
# shellcheck source=checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
OBS="$DATA/sources/observations/Leda.dat"

# What the plot must show, from the CSV: observations kept, rejected, sites.
"$OC" --data "$DATA" --csv "$OBS" >"$WORK/csv" 2>"$WORK/csv-err" || fail "--csv: $(cat "$WORK/csv-err")"
read -r kept rejected sites < <(tr -d '\r' <"$WORK/csv" | awk -F, '
  NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
  { if ($col["rejected"] == 1) r++; else k++; s[$col["site"]] = 1 }
  END { n = 0; for (x in s) n++; print k + 0, r + 0, n }')
[ "$kept" -gt 50 ] || fail "the CSV lists $kept observations kept"

for ext in svg png pdf PNG; do
  "$OC" --data "$DATA" --plot "$WORK/leda.$ext" "$OBS" >"$WORK/out" 2>"$WORK/err" ||
    fail "--plot leda.$ext: exit status $? ($(head -c 400 "$WORK/err"))"
  cmp -s "$WORK/out" <("$OC" --data "$DATA" "$OBS" 2>/dev/null) || fail "--plot leda.$ext changes the text output"
done
python3 - "$WORK" "$kept" "$rejected" "$sites" <<'PY' || failures=$((failures + 1))
import struct, sys, xml.etree.ElementTree as ET
work, kept, rejected, sites = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
ns = "{http://www.w3.org/2000/svg}"
root = ET.parse(work + "/leda.svg").getroot()
assert root.tag == ns + "svg", root.tag
circles = len(root.findall(".//" + ns + "circle"))
assert circles == 2 * kept + sites, f"{circles} points drawn, expected {2 * kept + sites} ({kept} kept, {sites} sites)"
for name in ("leda.png", "leda.PNG"):
    png = open(f"{work}/{name}", "rb").read()
    assert png[:8] == b"\x89PNG\r\n\x1a\n" and png[12:16] == b"IHDR", name + ": not a PNG"
    w, h = struct.unpack(">II", png[16:24])
    assert (w, h) == (1000, 700), f"{name}: {w}x{h}"
    assert png[-8:-4] == b"IEND", name + ": cut short"
pdf = open(work + "/leda.pdf", "rb").read()
assert pdf.startswith(b"%PDF-") and pdf.rstrip().endswith(b"%%EOF"), "not a whole PDF"
assert b"/MediaBox" in pdf, "a PDF without a page"
PY

# Not a picture's name: exit status 2, one line, nothing drawn.
for bad in "$WORK/plot.gif" "$WORK/plot" "$WORK/plot.png/x" "$WORK/.svgx"; do
  "$OC" --data "$DATA" --plot "$bad" "$OBS" >/dev/null 2>"$WORK/err"
  rc=$?
  [ "$rc" -eq 2 ] || fail "--plot $bad: exit status $rc, expected 2"
  grep -q "is not a .png, .svg or .pdf file name" "$WORK/err" || fail "--plot $bad: $(cat "$WORK/err")"
  [ -e "$bad" ] && fail "--plot $bad: a file was written"
done

# A file that cannot be written: exit status 1, the file and why.
"$OC" --data "$DATA" --plot "$WORK/none/leda.png" "$OBS" >/dev/null 2>"$WORK/err"
rc=$?
[ "$rc" -eq 1 ] || fail "--plot into a missing folder: exit status $rc, expected 1"
grep -q "$WORK/none/leda.png: " "$WORK/err" || fail "--plot into a missing folder: $(cat "$WORK/err")"
# Over a file-size limit (a full disk's failure): said, and the plot already there kept.
cp "$WORK/leda.png" "$WORK/kept.png"
(ulimit -f 8 && "$OC" --data "$DATA" --plot "$WORK/kept.png" "$OBS" >/dev/null 2>"$WORK/err")
rc=$?
[ "$rc" -eq 1 ] || fail "--plot over the file-size limit: exit status $rc, expected 1 ($(cat "$WORK/err"))"
grep -q "kept.png: " "$WORK/err" || fail "--plot over the file-size limit: $(cat "$WORK/err")"
cmp -s "$WORK/leda.png" "$WORK/kept.png" || fail "--plot over the file-size limit: the plot already there changed"
ls "$WORK" | grep -q "kept.png." && fail "a temporary file is left: $(ls "$WORK")"

finish "orvane-oc --plot"
