#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it (under xvfb-run when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
yq_install_deps
yq_configure build Release
cmake --build build --target drov
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" build/src/app/drov "$@"
fi
exec build/src/app/drov "$@"
