#!/usr/bin/env bash
# Builds and runs every benchmark; each prints its own figures.
#   tools/bench.sh [NAME_PATTERN]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh >/dev/null
pattern=${1:-}
# Benchmarks that paint need no display.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for bench in build/bench/bin/bench_*; do
  [ -x "$bench" ] || continue
  case "$(basename "$bench")" in *"$pattern"*) ;; *) continue ;; esac
  echo "== $(basename "$bench")"
  "$bench"
done
