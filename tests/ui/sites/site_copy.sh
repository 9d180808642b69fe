#!/bin/sh
# Lays out a copy of test_site_copy as an installed program would be (bin/
# beside share/orvane/ holding the shipped coorsat.db, read-only), with an
# empty user data folder and an empty working directory, and runs it there.
# usage: site_copy.sh TEST_SITE_COPY SHIPPED_COORSAT WORKDIR
set -eu
test_program=$1
shipped=$2
work=$3
[ -d "$work" ] && chmod -R u+w "$work"
rm -rf "$work"
mkdir -p "$work/bin" "$work/share/orvane" "$work/work" "$work/xdg"
cp "$test_program" "$work/bin/"
cp "$shipped" "$work/share/orvane/coorsat.db"
chmod 444 "$work/share/orvane/coorsat.db"
chmod 555 "$work/share/orvane"
cd "$work/work"
unset ORVANE_DATA
status=0
XDG_DATA_HOME="$work/xdg" QT_QPA_PLATFORM=offscreen "$work/bin/$(basename "$test_program")" || status=$?
chmod -R u+w "$work"
exit $status
