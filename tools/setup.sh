#!/usr/bin/env bash
# Installs whatever Debian packages are missing (tools/packages.txt), then
# configures and builds both programs into build/venue/, the program folder.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=$(grep -v '^\s*#' tools/packages.txt | grep -v '^\s*$' | tr -d ' ')
missing=()
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

# CI treats compiler warnings as errors.
werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVENUE_WERROR=$werror
cmake --build build -j"$(nproc)"
