#!/usr/bin/env bash
# Installs what is missing, builds, and starts Coinharbor with the given arguments.
source "$(dirname "$0")/common.sh"
install_missing
build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: run it as 'xvfb-run -a ./scripts/run.sh' instead."
  exit 1
fi
exec ./build/coinharbor "$@"
