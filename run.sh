#!/usr/bin/env bash
# Installs what is missing, builds, and starts QDMX31 on the sample project.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target qdmx31 qdmx-driver
here=$(pwd)
sample="$here/build/sample-project"
# The program writes into its program folder (Zumen01.Dat, settings) and its
# data folder (saves, take-off data file), so it works on copies of the
# shipped samples, made once.
if [ -z "${QDMX_PROGRAM_DIR:-}" ]; then
  if [ ! -d "$sample/program" ]; then
    mkdir -p "$sample"
    cp -r "$here/samples/program" "$sample/program"
  fi
  export QDMX_PROGRAM_DIR="$sample/program"
fi
export QDMX_DRIVE_ROOT="${QDMX_DRIVE_ROOT:-$sample/drive}"
mkdir -p "$QDMX_DRIVE_ROOT"

project="$sample/サンプル工事"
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
