#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own or of a room it may not use.
# The whiteboard's layers, lowest first, each using only those below it:
#   model < render < documents < media < widgets < board < app
# The platform layer uses no project code; the lesson player's readers use the whiteboard's
# model, render and documents layers and nothing above; the other programs use the platform.
# Usage: scripts/check_layers.sh [source root]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

layers=(model render documents media widgets board app)
rank_of() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

# What each room may include besides itself: a list of path prefixes.
allowed_for() {
  local file="$1"
  case "$file" in
    whiteboard/*)
      local layer rank i out="platform/"
      layer="${file#whiteboard/}"; layer="${layer%%/*}"
      rank="$(rank_of "$layer")"
      for i in "${!layers[@]}"; do
        [ "$i" -le "$rank" ] && out="$out whiteboard/${layers[$i]}/"
      done
      echo "$out" ;;
    # The readers' tests may open a lesson the real board saved (a test program links the board).
    player/readers/tests/*) echo "platform/ whiteboard/ player/readers/" ;;
    player/readers/*) echo "platform/ whiteboard/model/ whiteboard/render/ whiteboard/documents/ player/readers/" ;;
    player/shell/*) echo "platform/ whiteboard/model/ whiteboard/render/ whiteboard/documents/ whiteboard/media/ whiteboard/widgets/ player/" ;;
    platform/*) echo "platform/" ;;
    pointer1/*) echo "platform/ pointer1/ pointer2/" ;;
    pointer2/*) echo "platform/ pointer2/" ;;
    screenrec/*) echo "platform/ screenrec/" ;;
    vprinter/*) echo "platform/ vprinter/" ;;
    setup/*) echo "platform/ setup/" ;;
    bench/*) echo "ANY" ;;
    *) echo "ANY" ;;
  esac
}

bad=0
while IFS= read -r file; do
  [ -f "$file" ] || continue
  allowed="$(allowed_for "$file")"
  [ "$allowed" = "ANY" ] && continue
  while IFS= read -r line; do
    inc="${line#*\"}"; inc="${inc%%\"*}"
    # Only project paths are checked; a bare name is a file of the same folder.
    case "$inc" in
      whiteboard/*|platform/*|player/*|pointer1/*|pointer2/*|screenrec/*|vprinter/*|setup/*) ;;
      *) continue ;;
    esac
    ok=0
    for prefix in $allowed; do
      case "$inc" in "$prefix"*) ok=1; break ;; esac
    done
    if [ "$ok" -eq 0 ]; then
      echo "$file: includes \"$inc\", which its layer may not use"
      bad=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$file" || true)
done < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc' | grep -v '^build')

if [ "$bad" -ne 0 ]; then
  echo "Layer check failed: includes must go only downward (see DESIGN.md, section 1)."
  exit 1
fi
echo "Layer check passed."
