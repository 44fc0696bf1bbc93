#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   scripts/test.sh          normal build in build/
#   scripts/test.sh --asan   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
yq_install_deps

build=build
args=()
for a in "$@"; do
    case "$a" in
        --asan) build=build-asan; args+=(-DYQ_ASAN=ON) ;;
        *) echo "unknown option: $a" >&2; exit 2 ;;
    esac
done

yq_configure "$build" "${args[@]}"
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
