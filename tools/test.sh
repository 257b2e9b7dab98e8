#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo venue and runs every test.
# The tests start their own PostgreSQL server on loopback and stop it again.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/make_demo_venue.sh build/venue demo-venue
# The tests' GStreamer registry lives in the build folder; starting without
# one tests what a room computer meets on its first start.
rm -f build/tests/gst-registry.bin
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 900
