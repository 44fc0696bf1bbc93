#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   scripts/test.sh          normal build in build/
#   scripts/test.sh --asan   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
# Benchmarks (bench/) are built too, not run: build/bench/bench_core runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
yq_install_deps

build=build
args=(-DYQ_BENCH=ON)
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
