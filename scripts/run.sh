#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Without a display it runs on a virtual
# display of its own under a window manager (scripts/with_window_manager.sh, as the tests that need
# window frames do); the display and the window manager go when the program ends.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
yq_install_deps
yq_configure build Release
cmake --build build --target drov
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec scripts/with_window_manager.sh build/src/app/drov "$@"
fi
exec build/src/app/drov "$@"
