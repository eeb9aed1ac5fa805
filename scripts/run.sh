#!/usr/bin/env bash
# Installs what is needed, builds the suite and starts the whiteboard.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/deps.sh"
bash "$here/scripts/build.sh" "$here/build"
if [ -x "$here/build/bin/Scribora" ]; then
  exec "$here/build/bin/Scribora" "$@"
fi
echo "Built. The whiteboard program is not part of this build yet."
