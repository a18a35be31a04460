#!/usr/bin/env bash
# Installs what is missing, builds, and starts QDMX31 on the sample project.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target qdmx31 qdmx-driver
here=$(pwd)
export QDMX_PROGRAM_DIR="${QDMX_PROGRAM_DIR:-$here/samples/program}"
export QDMX_DRIVE_ROOT="${QDMX_DRIVE_ROOT:-$here/build/drive}"
mkdir -p "$QDMX_DRIVE_ROOT"

# The program writes into its data folder (take-off data file, saves), so it
# works on a copy of the shipped sample project, made once with its drawing.
project="$here/build/sample-project/サンプル工事"
if [ ! -f "$project/sample.VMP" ]; then
  mkdir -p "$project"
  cp -n "$here"/samples/data/* "$project"/
  QT_QPA_PLATFORM=offscreen ./build/tests/driver/qdmx-driver --make-sample "$project" >/dev/null
fi

args=("$project/" "sample.VMP")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ./build/app/qdmx31 "${args[@]}"
fi
exec ./build/app/qdmx31 "${args[@]}"
