#!/usr/bin/env bash
# Installs what is missing, builds and starts Pegmoor.
set -uo pipefail
cd "$(dirname "$0")"
SCRIPT=run.sh
source scripts/common.sh

step "installing packages" install_missing "${BUILD_PACKAGES[@]}"
configure_and_build
exec build/app/pegmoor-solve --stats
