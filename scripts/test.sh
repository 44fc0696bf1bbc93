#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   scripts/test.sh          the optimised build (Release, -O2) users and the benchmarks get, in build/
#   scripts/test.sh --asan   AddressSanitizer + UndefinedBehaviorSanitizer Debug build in build-asan/
# Benchmarks (bench/) are built too, not run: see bench/README.md or run build/bench/bench_* directly.
# Every test runs twice: as itself and as comma:<test> in a locale with a decimal comma
# (`ctest -LE decimal_comma` leaves those out).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
yq_install_deps

build=build
type=Release
args=(-DYQ_BENCH=ON)
for a in "$@"; do
    case "$a" in
        --asan)
            build=build-asan; type=Debug; args+=(-DYQ_ASAN=ON)
            export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 ;;
        *) echo "unknown option: $a" >&2; exit 2 ;;
    esac
done

yq_configure "$build" "$type" "${args[@]}"
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
# The program starts itself again with its heap on large pages (src/platform/heap_setup.h); the test
# processes are not started through it and get the same heap here, which also spares each of the
# thousands of them a fifth of its start-up page faults.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
