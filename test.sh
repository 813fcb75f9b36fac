#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; then builds the project again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test there too.
set -uo pipefail
cd "$(dirname "$0")"
SCRIPT=test.sh
source scripts/common.sh

step "installing packages" install_missing "${BUILD_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}" \
  "${PACKAGE_TEST_PACKAGES[@]}" "${CLI_TEST_PACKAGES[@]}" "${MPI_PACKAGES[@]}"
configure_and_build
step "testing" ctest --test-dir build --output-on-failure -j"$(nproc)"
configure_and_build_sanitized
step "testing with sanitizers" run_sanitized_tests
