#!/usr/bin/env bash
# Installs what is missing, builds, and starts QDMX31 on the sample project.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target qdmx31
here=$(pwd)
export QDMX_PROGRAM_DIR="${QDMX_PROGRAM_DIR:-$here/samples/program}"
export QDMX_DRIVE_ROOT="${QDMX_DRIVE_ROOT:-$here/build/drive}"
mkdir -p "$QDMX_DRIVE_ROOT"
args=("$here/samples/data/" "sample.VMP")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ./build/app/qdmx31/qdmx31 "${args[@]}"
fi
exec ./build/app/qdmx31/qdmx31 "${args[@]}"
