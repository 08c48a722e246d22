#!/usr/bin/env bash
# Installs what is missing, builds the program alone (not the tests and
# benchmarks: scripts/test.sh builds those), and starts Coinharbor with the
# given arguments. JOBS=N sets the build's parallel jobs (default: one per
# processor).
source "$(dirname "$0")/common.sh"
install_missing
build coinharbor
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: run it as 'xvfb-run -a ./scripts/run.sh' instead."
  exit 1
fi
exec ./build/coinharbor "$@"
