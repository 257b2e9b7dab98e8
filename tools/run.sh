#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo venue and starts the
# room player full screen on it. To start the manager instead:
#   build/venue/Tunekeep
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/make_demo_venue.sh build/venue demo-venue
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/venue/Stagebox --folder build/venue
else
  echo "No display: the demo venue is ready in build/venue; start build/venue/Stagebox on a desktop."
fi
