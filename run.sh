#!/usr/bin/env bash
# Installs what is missing, builds and starts Pegmoor.
set -uo pipefail
cd "$(dirname "$0")"
SCRIPT=run.sh
source scripts/common.sh

step "installing packages" install_missing "${BUILD_PACKAGES[@]}"
configure_and_build

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  cat >&2 <<'MSG'
run.sh: Pegmoor is built, but there is no display to show its window on (neither DISPLAY nor
WAYLAND_DISPLAY is set). Run ./run.sh again from a terminal of your desktop session, or over
ssh -X. Without a window, build/app/pegmoor-solve gives the same results: try
  build/app/pegmoor-solve 1        (or --stats, or --help)
MSG
  exit 1
fi
exec build/app/pegmoor
