#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo venue and starts the manager.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/make_demo_venue.sh build/venue demo-venue
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/venue/Tunekeep
else
  echo "No display: the demo library is ready in build/venue/ORBDataBaseEN.dat; start build/venue/Tunekeep on a desktop."
fi
