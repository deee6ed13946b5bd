#!/usr/bin/env bash
# Times a ranking run ("quorax /M") on a large sample board against two plain copies of its
# USERS.DAT, in turn in the same run, and reports the ratio and the run's peak memory.
#
#   bench/ranking_bench.sh [USERS] [RUNS]     defaults: 100000 users, 5 counted runs
#
# Environment: BENCH_BUILD (build folder, default build-bench in the repository), TMPDIR (where
# the board is made; it is removed at the end unless BENCH_KEEP=1).
# Targets: the run takes at most 1.5 times as long as the two copies; peak memory under 16 MB.
set -euo pipefail

users=${1:-100000}
runs=${2:-5}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$repo/build-bench}

if [ ! -x /usr/bin/time ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq time >/dev/null
  else
    echo "ranking_bench: /usr/bin/time is missing (sudo apt-get install -y time)" >&2
    exit 1
  fi
fi

echo "Building Release in $build ..."
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORAX_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target quorax qxsample >/dev/null

board=$(mktemp -d "${TMPDIR:-/tmp}/quorax-bench-XXXXXX")
if [ "${BENCH_KEEP:-0}" != 1 ]; then
  trap 'rm -rf "$board"' EXIT
fi
"$build/bin/qxsample" "$board" "$users" >/dev/null
cd "$board"
size=$(stat -c %s DATA/USERS.DAT)

now() { date +%s%N; }

# One ranking run: prints its wall time in nanoseconds and its peak resident size in kilobytes.
time_ranking() {
  local start end
  start=$(now)
  if ! /usr/bin/time -v -o time.txt "$build/bin/quorax" /M </dev/null >screen.txt 2>&1; then
    cat screen.txt >&2
    echo "ranking_bench: quorax /M failed" >&2
    exit 1
  fi
  end=$(now)
  echo "$((end - start)) $(awk -F': ' '/Maximum resident set size/ {print $2}' time.txt)"
}

# Two copies of the user file, as the run's own work is one copy and one rewrite of it. Like the
# run, which replaces USERS.RNK and USERS.DAT, each copy replaces the one of the round before.
# Timed plain, and then synced to the disk as the run syncs the files it commits.
time_copies() {
  local start plain synced
  start=$(now)
  cp DATA/USERS.DAT DATA/COPY1.DAT
  cp DATA/USERS.DAT DATA/COPY2.DAT
  plain=$(($(now) - start))
  start=$(now)
  cp DATA/USERS.DAT DATA/COPY1.DAT
  cp DATA/USERS.DAT DATA/COPY2.DAT
  sync DATA/COPY1.DAT DATA/COPY2.DAT
  synced=$(($(now) - start))
  echo "$plain $synced"
}

# Warm-up: the page cache holds the board, and the tracking files of a first run exist, as on a
# board that is ranked every day.
time_ranking >/dev/null
time_copies >/dev/null

results=()
for ((i = 1; i <= runs; i++)); do
  ranking=$(time_ranking)
  copies=$(time_copies)
  results+=("${ranking%% *} $copies ${ranking##* }")
done

printf '%s\n' "${results[@]}" | awk -v users="$users" -v size="$size" -v runs="$runs" '
  function median(a, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) {
      t = a[j]; a[j] = a[j - 1]; a[j - 1] = t
    }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  {
    run[NR] = $1 / 1e9; copy[NR] = $2 / 1e9; ratio[NR] = $1 / $2
    synced[NR] = $3 / 1e9; synced_ratio[NR] = $1 / $3
    if ($4 > peak) peak = $4
    if (NR == 1 || run[NR] < run_min) run_min = run[NR]
    if (run[NR] > run_max) run_max = run[NR]
    if (NR == 1 || ratio[NR] < ratio_min) ratio_min = ratio[NR]
    if (ratio[NR] > ratio_max) ratio_max = ratio[NR]
  }
  END {
    printf "%d users, USERS.DAT %d bytes, %d runs after a warm-up\n", users, size, runs
    printf "quorax /M     median %.3f s (min %.3f, max %.3f)\n", median(run, NR), run_min, run_max
    printf "2 x cp        median %.3f s\n", median(copy, NR)
    printf "ratio         median %.2f (min %.2f, max %.2f); target at most 1.5\n", \
      median(ratio, NR), ratio_min, ratio_max
    printf "2 x cp + sync median %.3f s; ratio median %.2f\n", median(synced, NR), \
      median(synced_ratio, NR)
    printf "peak memory   %.1f MB; target under 16 MB\n", peak / 1024
  }'
