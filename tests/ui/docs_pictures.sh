#!/bin/sh
# The pictures in docs/ are the program's as it is: each one drawn again from
# the shipped data (the frame and its dialogs under Xvfb, as
# scripts/screenshot draws them; the chart window, the Plan window, the
# Observations window and the charts of orvane-table and orvane-plan
# offscreen) must be the file in docs/
# byte for byte. A picture that differs is named; `cmake --build build
# --target screenshots readme-chart` and the two commands below draw them
# anew. Skipped (77) without xvfb-run: offscreen, the frame's fonts differ.
# Usage: docs_pictures.sh SOURCE_DIR SCREENSHOT CHART_SCREENSHOT PLAN_SCREENSHOT ORVANE_TABLE ORVANE_PLAN
#        OBSERVATIONS_SCREENSHOT WORKDIR
set -u
src=$1 screenshot=$2 chart_screenshot=$3 plan_screenshot=$4 table=$5 plan=$6 observations_screenshot=$7 work=$8
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed: the pictures are not compared"; exit 77; }
rm -rf "$work" && mkdir -p "$work"
ORVANE_SCREENSHOT_TOOL=$screenshot sh "$src/scripts/screenshot" "$work" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
(cd "$src/data" && QT_QPA_PLATFORM=offscreen "$chart_screenshot" "$src/data" "$work/chart-window") >>"$work/log" 2>&1 ||
  { cat "$work/log"; exit 1; }
(cd "$src/data" && QT_QPA_PLATFORM=offscreen "$plan_screenshot" "$src/data" "$work/orvane-plan-window.png") >>"$work/log" 2>&1 ||
  { cat "$work/log"; exit 1; }
(cd "$src/data" && QT_QPA_PLATFORM=offscreen "$observations_screenshot" "$src/data" "$work/observations-window.png") \
  >>"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
"$table" --data "$src/data" --satellite J6 --time UT --start "10/01/2026 00:00:00.00" --end "09/02/2026 00:00:00.00" \
  --step "1 00:00:00.00" --chart "$work/orvane-chart.png" --chart-size 900 || exit 1
"$plan" --data "$src/data" --site 809 --date 10/01/2026 --satellites J6,J7,J13 --chart "$work/orvane-plan-night.png" \
  >/dev/null || exit 1
failures=0
for picture in "$src"/docs/*.png; do
  name=$(basename "$picture")
  if [ ! -f "$work/$name" ]; then
    echo "FAIL: docs/$name is drawn by nothing here"
    failures=$((failures + 1))
  elif ! cmp -s "$picture" "$work/$name"; then
    echo "FAIL: docs/$name differs from the picture drawn now ($work/$name)"
    failures=$((failures + 1))
  fi
done
for drawn in "$work"/*.png; do
  [ -f "$src/docs/$(basename "$drawn")" ] || { echo "FAIL: $(basename "$drawn") is drawn but not in docs/"; failures=$((failures + 1)); }
done
echo "$(ls "$src"/docs/*.png | wc -l) pictures compared, $failures differ"
[ "$failures" -eq 0 ]
