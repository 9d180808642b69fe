#!/bin/bash
# What orvane-table loads: a table without a site code loads no SQLite (and,
# with the C++ run-time library linked in, no libstdc++), as the dynamic
# loader reports it; --site CODE loads the site table's module, and SQLite
# with it, and still finds the site.
# Usage: orvane_table_libraries.sh ORVANE_TABLE DATA_DIR STATIC_RUNTIME(ON/OFF) WORKDIR
set -u
TABLE=$1
DATA=$2
STATIC=$3
work=$4
program=$TABLE
. "$(dirname "$0")/checks.sh"

# The objects the loader opens, one a line, from its own account.
loaded() { LD_DEBUG=files "$@" 2>&1 >/dev/null | sed -n 's/.*file=\([^ ]*\) .*\[0\];  *needed by.*/\1/p; s/.*file=\([^ ]*\) .*\[0\];  *dynamically loaded by.*/\1/p' | sort -u; }

one_line=(--data "$DATA" --time TT --start "01/06/2047 00:00:00.00")
plain=$(loaded "$TABLE" "${one_line[@]}")
[ -n "$plain" ] || fail "the loader's account of a one-line table is empty"
grep -q 'libmvec' <<<"$plain" || fail "the account names no libmvec: $plain"
grep -q 'sqlite' <<<"$plain" && fail "a table without --site loads SQLite: $plain"
grep -q 'orvane-table-sites' <<<"$plain" && fail "a table without --site loads the site table's module"
if [ "$STATIC" = ON ]; then
  grep -q 'libstdc++' <<<"$plain" && fail "libstdc++ is loaded although linked in: $plain"
fi

coded=$(loaded "$TABLE" "${one_line[@]}" --site 809)
grep -q 'orvane-table-sites' <<<"$coded" || fail "--site 809 loads no site table module: $coded"
grep -q 'sqlite' <<<"$coded" || fail "--site 809 loads no SQLite: $coded"
expect_status 0 "${one_line[@]}" --site 809
grep -aq '^Location :European Southern Observatory, La Silla' "$work/out" || fail "--site 809: no Location line of La Silla"

finish "orvane-table's libraries"
