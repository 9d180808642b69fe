#!/bin/sh
# A stand-in for orvane-fit in the window tests: it takes orvane-fit's
# command line, says its progress on standard error as orvane-fit does, and
# ends as FAKE_FIT asks: "ok" writes a complete data folder (the files of
# --data copied) and its command line in ARGS; "fail" leaves a temporary
# file and exits 1; "hang" leaves a temporary file and waits to be killed.
data= out=
args=$(mktemp) || exit 1
for a in "$@"; do printf '%s\n' "$a"; done > "$args"
while [ $# -gt 0 ]; do
  case $1 in
    --data) data=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) shift ;;
  esac
done
# As orvane-fit, never into a data folder.
if [ -e "$out/BARYCENT.XYZ" ] || [ -z "$out" ]; then
  echo "orvane-fit: --out: $out is a data folder" >&2
  exit 2
fi
echo "orvane-fit: J13: read the observations" >&2
case ${FAKE_FIT:-ok} in
  ok)
    mkdir -p "$out" || exit 1
    for f in "$data"/*.XYZ "$data"/*.SIG "$data"/coorsat.db; do [ -f "$f" ] && cp "$f" "$out"/; done
    mv "$args" "$out/ARGS"
    echo "orvane-fit: wrote $out" >&2
    exit 0 ;;
  fail)
    rm -f "$args"
    mkdir -p "$out" && echo partial > "$out/J13.XYZ.tmp"
    echo "orvane-fit: J13: the fit did not converge" >&2
    exit 1 ;;
  hang)
    rm -f "$args"
    mkdir -p "$out" && echo partial > "$out/J13.XYZ.tmp"
    echo "orvane-fit: J13: integrating" >&2
    exec sleep 600 ;;
esac
