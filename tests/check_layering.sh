#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer. The layers,
# lowest first; a folder may include its own headers and those of lower layers,
# never those of a higher layer or of another folder on the same layer.
#   common                  shared by both passes
#   first-pass              kora
#   second-pass (korb), one layer per line:
layers=(
  "state"            # KorbState and all its parts, the output line
  "reader"           # the note reader, slur symbols included
  "notation"         # pitch and accidental text, middle line, stem direction, column width
  "notes"            # writers of one note and its marks
  "beams slurs"      # beams; slurs, ties and grace notes
  "engrave"          # the bar: time grid, conductor, spacing
  "driver"           # start-up, the block loop, systems and pages, the output file
)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

rank_of() {   # rank_of FOLDER: the layer number of a second-pass folder, empty if unknown
  local i
  for i in "${!layers[@]}"; do
    for f in ${layers[$i]}; do [ "$f" = "$1" ] && { echo "$i"; return; }; done
  done
}

status=0
fail() { echo "$1"; status=1; }

while IFS= read -r file; do
  area=${file%%/*}
  folder=
  if [ "$area" = second-pass ]; then
    folder=$(echo "$file" | cut -d/ -f2)
    [ -n "$(rank_of "$folder")" ] || { fail "$file: folder second-pass/$folder has no layer in tests/check_layering.sh"; continue; }
  fi
  while IFS= read -r line; do
    inc=$(echo "$line" | sed -E 's/^[0-9]+:#include "([^"]+)".*/\1/')
    lineno=${line%%:*}
    incarea=${inc%%/*}
    case "$area:$incarea" in
      *:common | first-pass:first-pass) continue ;;
      second-pass:second-pass) ;;
      *) fail "$file:$lineno: $area must not include $inc"; continue ;;
    esac
    incfolder=$(echo "$inc" | cut -d/ -f2)
    [ "$incfolder" = "$folder" ] && continue
    mine=$(rank_of "$folder")
    theirs=$(rank_of "$incfolder")
    if [ -z "$theirs" ]; then
      fail "$file:$lineno: $inc is in a folder with no layer"
    elif [ "$theirs" -ge "$mine" ]; then
      fail "$file:$lineno: second-pass/$folder must not include $inc (not a lower layer)"
    fi
  done < <(grep -nE '^#include "(common|first-pass|second-pass)/' "$file" || true)
done < <(find common first-pass second-pass -name '*.cpp' -o -name '*.hpp' | sort)

[ "$status" = 0 ] && echo "Includes follow the layers."
exit "$status"
