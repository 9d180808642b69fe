#!/bin/bash
# The layers of the source tree: each folder may include its own headers and
# those of the folders below it, never one above it or beside it. Prints
# every include that breaks this ("an arrow back up") and exits 1 when there
# is one; also fails on a folder of src/ that has no layer, and on a program
# of tools/ that includes more than the core (and, for the drawing modules,
# the chart).
# Usage: check_layers.sh SOURCE_DIR
set -u
cd "$1" || exit 2

# Layer of each folder, lowest first. A folder includes only folders of a
# lower layer (and itself).
declare -A layer=(
  [core]=0                 # constants.h, errors.h, build_info.h
  [core/datetime]=1
  [core/ephemeris]=2
  [core/observations]=3
  [core/table]=3
  [core/observing]=3       # altitude, the Sun and the Moon, magnitudes, the night planner
  [core/chart]=4
  [core/sites]=4           # the site table: found and read (SQLite)
  [state]=5                # the run state the windows share (no Qt)
  [chart]=5                # the chart drawn with Qt
  [platform]=5             # the thin layer over Qt
  [python]=5               # the Python module
  [datetime]=6             # the date dialogs
  [sites]=6                # the site dialog
  [document]=7             # the document and chart windows
  [app]=8                  # start-up and the frame
)

# The folder of a path under src/ (core files by their subfolder).
folder_of() {
  local p=$1
  case $p in
    core/*/*) p=${p#core/}; echo "core/${p%%/*}" ;;
    core/*) echo core ;;
    */*) echo "${p%%/*}" ;;
    *) echo "" ;;
  esac
}

bad=0
for dir in src/*/ src/core/*/; do
  f=${dir#src/}; f=${f%/}
  [ "$f" = core ] && continue
  [ -n "${layer[$f]:-}" ] || { echo "src/$f: a folder with no layer"; bad=1; }
done

while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}; rest=${rest#*:}
  target=
  [[ $rest =~ \"([^\"]+)\" ]] && target=${BASH_REMATCH[1]}
  from=$(folder_of "${file#src/}")
  to=$(folder_of "$target")
  [ -n "$to" ] && [ -n "${layer[$to]:-}" ] || continue   # a header of its own folder or a library's
  [ "$from" = "$to" ] && continue
  if [ -z "${layer[$from]:-}" ] || [ "${layer[$to]}" -ge "${layer[$from]}" ]; then
    echo "$file includes $target: $from (layer ${layer[$from]:-?}) -> $to (layer ${layer[$to]})"
    bad=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src --include='*.h' --include='*.cpp' --include='*.h.in')

# The programs of tools/ stand on the core alone; the drawing modules of
# orvane-table, orvane-plan and orvane-oc, and what they share
# (tools/chart_module), also on the chart drawn with Qt.
for dir in tools/*/; do
  tool=${dir#tools/}; tool=${tool%/}
  allowed=core
  case "$tool" in orvane-table | orvane-plan | orvane-oc | chart_module) allowed="core chart" ;; esac
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}; rest=${rest#*:}
    target=
    [[ $rest =~ \"([^\"]+)\" ]] && target=${BASH_REMATCH[1]}
    top=${target%%/*}
    [ "$top" = "$target" ] && continue          # a header of the tool's own folder
    [ -d "src/$top" ] || [ "$top" = tools ] || continue   # a library's header
    case " $allowed " in
      *" $top "*) ;;
      *) echo "$file includes $target: tools/$tool may include only $allowed"; bad=1 ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir" --include='*.h' --include='*.cpp' --include='*.inc')
done

# Nothing under src/ includes a program's own files.
if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(tools|tests|bench)/' src --include='*.h' --include='*.cpp'; then bad=1; fi

[ $bad -eq 0 ] && echo "ok: every include runs down the layers"
exit $bad
