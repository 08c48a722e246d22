#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless.
source "$(dirname "$0")/common.sh"
install_missing
build
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --parallel "${JOBS:-$(nproc)}" --timeout 300
