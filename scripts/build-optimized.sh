#!/usr/bin/env bash
# Builds everything in DIR (default build/) with profile-guided optimisation:
# an instrumented build of the benchmark program, a training run of it on both
# generated scripts (highlighting, loading, export, typing), then the whole
# build from that profile. Further arguments go to cmake, e.g. -DQM_WERROR=ON.
# Needs g++; scripts/install-deps.sh installs it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
jobs=$(nproc)
profile="$PWD/$dir/pgo-profile"

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_BUILD_BENCH=ON \
  -DQM_PGO=generate -DQM_PGO_DIR="$profile" "$@"
cmake --build "$dir" -j "$jobs" --target quillmark-bench
rm -rf "$profile"
# The training: what a user waits for, on a script of repeated lines and on
# one of few (200,000 lines each: the profile needs the paths, not the length).
for generator in repeating varied; do
  QM_BENCH_GENERATOR=$generator QM_BENCH_LINES=200000 "$dir/bench/quillmark-bench" \
    --benchmark_filter='^BM_(Load|HighlightAll|HighlightAllNoTable|HighlightAllOneThread|ExportRtf|TypeInHighlighted)(/|$)' \
    --benchmark_min_time=0.05 >/dev/null
done
test -n "$(ls -A "$profile" 2>/dev/null)" || { echo "build-optimized.sh: the training wrote no profile" >&2; exit 1; }
cmake -S . -B "$dir" -DQM_PGO=use -DQM_PGO_DIR="$profile" "$@"
cmake --build "$dir" -j "$jobs"
