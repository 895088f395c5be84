#!/usr/bin/env bash
# Installs what is missing, builds, and starts the command prompt on a main
# WAD: HERETIC.WAD of the current folder if there is one, else freedoom1.wad.
set -euo pipefail
here="$(pwd)"
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
"$top/scripts/build.sh"
cd "$here"
if ls | grep -qix 'heretic.wad'; then
  exec "$top/build/talverin" "$@"
else
  exec "$top/build/talverin" -w /usr/share/games/doom/freedoom1.wad "$@"
fi
