#!/usr/bin/env bash
# Times a ranking run ("quorax /M") on large sample boards against two floors, in turn in the same
# run (run, run with lists, F2, F3, run with web outputs, run, ...), and reports medians, minimum
# and maximum, the ratios taken round by round, and the run's peak memory. "run" is a board without
# QUORAX.INI; "with lists" the same board with the three top lists of qxsample's QUORAX.INI, without
# their web outputs; "and web outputs" with them (the top posters' picture, page and JSON
# document, written anew each round). A benchmark, not a test: the figures depend on the machine
# and its disk.
#
#   bench/ranking_bench.sh [ROUNDS]     default 9 rounds after a warm-up
#
# The floors:
#   F2  two `cp` of USERS.DAT, then `sync` of both copies: the copy and the rewrite a run makes,
#       durably. cp copies inside the kernel (copy_file_range), and on XFS and btrfs it clones the
#       file's blocks instead of copying them, so there F2 is no floor: read F3 there.
#   F3  bench/durable_copy_floor.c: USERS.DAT read once in 256 KiB blocks, each block written to
#       two files, both synced, one renamed over USERS.DAT: the least a durable run must do.
#
# Environment: BENCH_SIZES (user counts, default "100000 10000"), BENCH_R562_SIZES (user counts
# of boards of Renegade 1.18a to 1.35, 562-byte user records, run after those; default "100000",
# "" for none), BENCH_QXSAMPLE_ARGS (more arguments of qxsample for the first ones, such as a
# layout), BENCH_BUILD (build folder, default build-bench in the
# repository), BENCH_QUORAX (the quorax to time instead of the built one, to compare two builds
# with the same floors), TMPDIR (where the boards are made; removed at the end unless
# BENCH_KEEP=1).
# Targets: at 100000 users a median of at most 1.2 x F2 and 1.25 x F3, at 10000 users at most
# 1.4 x F2; with the three lists at most 1.10 x the run without them; peak memory under 5 MB; the
# web outputs at most 20 ms more than the lists alone, peak memory under 8 MB (not met: libgd's
# image libraries, which libansilove brings, take some 7 MB of it).
set -euo pipefail

rounds=${1:-9}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$repo/build-bench}
sizes=${BENCH_SIZES:-"100000 10000"}
r562_sizes=${BENCH_R562_SIZES-100000}

need=()
[ -x /usr/bin/time ] || need+=(time)
command -v cc >/dev/null || need+=(gcc)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
  else
    echo "ranking_bench: missing ${need[*]} (sudo apt-get install -y ${need[*]})" >&2
    exit 1
  fi
fi

echo "Building Release in $build ..."
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORAX_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target quorax qxsample >/dev/null
cc -O2 -o "$build/durable_copy_floor" "$repo/bench/durable_copy_floor.c"
quorax=${BENCH_QUORAX:-$build/bin/quorax}
floor3=$build/durable_copy_floor

work=$(mktemp -d "${TMPDIR:-/tmp}/quorax-bench-XXXXXX")
if [ "${BENCH_KEEP:-0}" != 1 ]; then
  trap 'rm -rf "$work"' EXIT
fi

now() { date +%s%N; }

# One ranking run: prints its wall time in nanoseconds and its peak resident size in kilobytes.
time_ranking() {
  local start end
  start=$(now)
  if ! /usr/bin/time -v -o time.txt "$quorax" /M </dev/null >screen.txt 2>&1; then
    cat screen.txt >&2
    echo "ranking_bench: quorax /M failed" >&2
    exit 1
  fi
  end=$(now)
  echo "$((end - start)) $(awk -F': ' '/Maximum resident set size/ {print $2}' time.txt)"
}

# The same run with the lists of qxsample's QUORAX.INI, kept aside as lists.ini between the runs
# (without the web outputs of its top posters).
time_ranking_lists() {
  cp lists.ini QUORAX.INI
  time_ranking
  rm QUORAX.INI
}

# The same lists with the top posters' picture, page and JSON document (web.ini, qxsample's own
# QUORAX.INI), written anew each time.
time_ranking_web() {
  cp web.ini QUORAX.INI
  rm -f www/posters.*
  time_ranking
  rm QUORAX.INI
}

# F2: each copy replaces the one of the round before, as the run replaces USERS.RNK and USERS.DAT.
time_f2() {
  local start
  start=$(now)
  cp DATA/USERS.DAT DATA/COPY1.DAT
  cp DATA/USERS.DAT DATA/COPY2.DAT
  sync DATA/COPY1.DAT DATA/COPY2.DAT
  echo $(($(now) - start))
}

time_f3() {
  local start
  start=$(now)
  "$floor3" DATA/USERS.DAT DATA/FLOOR.DAT
  echo $(($(now) - start))
}

bench_board() {
  local users=$1 board=$work/board-$1 args=$2
  # shellcheck disable=SC2086
  "$build/bin/qxsample" "$board" "$users" $args >/dev/null
  (
    cd "$board"
    mv QUORAX.INI web.ini
    grep -Ev '^(png|html|json) =' web.ini >lists.ini
    # Warm-up: the page cache holds the board, and the tracking files of a first run exist, as on
    # a board that is ranked every day.
    time_ranking >/dev/null
    time_ranking_lists >/dev/null
    time_f2 >/dev/null
    time_f3 >/dev/null
    time_ranking_web >/dev/null
    for ((i = 1; i <= rounds; i++)); do
      echo "$(time_ranking) $(time_ranking_lists) $(time_f2) $(time_f3) $(time_ranking_web)"
    done
  ) | awk -v users="$users" -v size="$(stat -c %s "$board/DATA/USERS.DAT")" -v rounds="$rounds" \
    -v args="$args" '
    function sort(a, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) {
        t = a[j]; a[j] = a[j - 1]; a[j - 1] = t
      }
    }
    function median(a, n) { sort(a, n); return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    function row(label, a, n, unit, target) {
      m = median(a, n)
      printf "  %-18s %8.3f%s %8.3f %8.3f  %s\n", label, m, unit, a[1], a[n], target
    }
    {
      run[NR] = $1 / 1e9; lists[NR] = $3 / 1e9; f2[NR] = $5 / 1e9; f3[NR] = $6 / 1e9
      r2[NR] = $1 / $5; r3[NR] = $1 / $6; rl[NR] = $3 / $1
      web[NR] = $7 / 1e9; wl[NR] = ($7 - $3) / 1e6
      if ($2 > peak) peak = $2
      if ($4 > peak_lists) peak_lists = $4
      if ($8 > peak_web) peak_web = $8
    }
    END {
      printf "%d users%s, USERS.DAT %d bytes, %d rounds after a warm-up\n", users,
        args == "" ? "" : " (" args ")", size, rounds
      printf "  %-18s %9s %8s %8s\n", "", "median", "min", "max"
      row("quorax /M", run, NR, " s", "")
      row("with 3 lists", lists, NR, " s", "")
      row("and web outputs", web, NR, " s", "")
      row("F2 2 x cp + sync", f2, NR, " s", "")
      row("F3 durable floor", f3, NR, " s", "")
      row("run / F2", r2, NR, "  ", users >= 100000 ? "target <= 1.20" : "target <= 1.40")
      row("run / F3", r3, NR, "  ", users >= 100000 ? "target <= 1.25" : "")
      row("lists / run", rl, NR, "  ", "target <= 1.10")
      row("web - lists", wl, NR, "ms", "target <= 20 ms")
      printf "  %-18s %8.1f MB                    target < 5 MB\n", "peak memory", peak / 1024
      printf "  %-18s %8.1f MB                    target < 5 MB\n", "with 3 lists", peak_lists / 1024
      printf "  %-18s %8.1f MB                    target < 8 MB\n", "and web outputs", peak_web / 1024
    }'
  rm -rf "$board"
}

for users in $sizes; do bench_board "$users" "${BENCH_QXSAMPLE_ARGS:-}"; done
for users in $r562_sizes; do bench_board "$users" --layout=r562; done
