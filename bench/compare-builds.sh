#!/usr/bin/env bash
# Compares two builds of the programs as a sysop sees them: the same starts on the same boards,
# and after each one its screen (standard output), its standard error, its exit status and every
# file of the board, byte for byte. For house work that must change nothing of what the programs
# do, and for any change that must change only what it names.
#
#   bench/compare-builds.sh OLD_BIN NEW_BIN
#
# OLD_BIN and NEW_BIN hold quorax, quorax-fp, qxupd and qxsample (e.g. a build of main's bin/ and
# build/bin). The boards are made by each build's own qxsample in temporary folders (TMPDIR),
# removed at the end unless COMPARE_KEEP=1. The starts: every layout (releases before 1996, the
# Y2K alphas and 1.18a to 1.35, with and without MULTNODE.DAT) with both editions, /M, /A over
# the days of a contest up to its prize day and past it, --ascii-bulletin, dry runs with every
# report form and real runs with reports; empty folders, bad command lines, --help and
# --version; setup sessions (keys piped in, headless); temporary files killed runs left; a
# damaged intent file, and runs killed inside their commit, completed or withdrawn by the next
# start; qxupd; qxsample. Each start runs in the same folder for both builds (the boards are
# moved there in turn), one build right after the other, so that paths and dates are the same.
#
# Prints one line per start that differs, with the first lines of the difference, then a
# summary. Exit status: 0 when everything is identical, 1 when anything differs, 2 on a wrong
# command line.
set -uo pipefail

if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
  echo "usage: $0 OLD_BIN NEW_BIN  (folders holding quorax, quorax-fp, qxupd, qxsample)" >&2
  exit 2
fi
old_bin=$(cd "$1" && pwd)
new_bin=$(cd "$2" && pwd)
for bin in "$old_bin" "$new_bin"; do
  for program in quorax quorax-fp qxupd qxsample; do
    if [ ! -x "$bin/$program" ]; then
      echo "$0: $bin/$program is missing" >&2
      exit 2
    fi
  done
done

work=$(mktemp -d "${TMPDIR:-/tmp}/compare-builds.XXXXXX")
if [ "${COMPARE_KEEP:-0}" = 1 ]; then
  echo "boards and outputs kept in $work"
else
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/run" "$work/old" "$work/new" "$work/out"

starts=0
differing=0
date_changed=0

# The board of `scenario` after a start, into folder `into`: every file under its path, with the
# process number in the names of temporary files taken out; an intent file (QUORAX.JNL), which
# holds host paths, inode numbers and times, by its presence only.
snapshot() {
  local board=$1 into=$2
  mkdir -p "$into/files"
  (cd "$board" && find . -mindepth 1 | LC_ALL=C sort) | while IFS= read -r path; do
    local name
    name=$(printf '%s' "${path#./}" | sed -E 's/\.[0-9]+-([0-9]+)\.qxtmp$/.PID-\1.qxtmp/')
    if [ -d "$board/$path" ]; then
      mkdir -p "$into/files/$name"
      printf 'dir  %s %s\n' "$(stat -c %a "$board/$path")" "$name"
    elif [ "$(basename "$path")" = QUORAX.JNL ]; then
      printf 'file %s %s (intent file)\n' "$(stat -c %a "$board/$path")" "$name"
    else
      cp "$board/$path" "$into/files/$name"
      printf 'file %s %s %s\n' "$(stat -c %a "$board/$path")" "$name" "$(stat -c %s "$board/$path")"
    fi
  done >"$into/listing"
}

# Runs one start in the board of `scenario` with each build in turn and compares what each left.
#   start SCENARIO INPUT PROGRAM [ARG...]
# INPUT is what standard input gives (printf's escapes are not read: it is passed as it is); the
# program is one of the four, run from the build's folder in the board's folder.
start() {
  local scenario=$1 input=$2 program=$3
  shift 3
  starts=$((starts + 1))
  local number
  number=$(printf '%03d' "$starts")
  local day_before day_after
  day_before=$(date +%F)
  for side in old new; do
    local bin=$old_bin
    [ "$side" = new ] && bin=$new_bin
    local board=$work/run/$scenario
    local out=$work/out/$side/$number
    mkdir -p "$out" "$work/$side/$scenario"
    mv "$work/$side/$scenario" "$board"
    (cd "$board" && printf '%s' "$input" | "$bin/$program" "$@" >"$out/stdout" 2>"$out/stderr"
     echo $? >"$out/status")
    snapshot "$board" "$out/board"
    mv "$board" "$work/$side/$scenario"
  done
  day_after=$(date +%F)
  [ "$day_before" = "$day_after" ] || date_changed=1
  printf '%s %s %s\n' "$scenario" "$program" "$*" >"$work/out/$number.what"
  if ! diff -r "$work/out/old/$number" "$work/out/new/$number" >"$work/out/$number.diff" 2>&1; then
    differing=$((differing + 1))
    echo "DIFFERS: start $number, $scenario: $program $*"
    head -n 20 "$work/out/$number.diff" | sed 's/^/    /'
  fi
}

# Changes the board of `scenario` alike for both builds: runs the shell command `command` in it.
prepare() {
  local scenario=$1 command=$2
  for side in old new; do
    mkdir -p "$work/$side/$scenario"
    (cd "$work/$side/$scenario" && eval "$command")
  done
}

# Starts `program` with ARGs in the board of `scenario` for each build, holding it at the step
# QUORAX_TEST_PAUSE names, and kills it there: a run killed inside its commit.
kill_at() {
  local scenario=$1 step=$2 program=$3
  shift 3
  for side in old new; do
    local bin=$old_bin
    [ "$side" = new ] && bin=$new_bin
    local board=$work/run/$scenario
    mv "$work/$side/$scenario" "$board"
    (cd "$board" && QUORAX_TEST_PAUSE=$step exec "$bin/$program" "$@" </dev/null >/dev/null 2>&1) &
    local pid=$!  # the program's own: the subshell became it
    local state=""
    for _ in $(seq 1 500); do
      state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || true)
      [ "$state" = T ] || [ -z "$state" ] && break
      sleep 0.01
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [ "$state" != T ]; then
      echo "$0: $program $* did not stop at $step (build $side)" >&2
    fi
    mv "$board" "$work/$side/$scenario"
  done
}

# A contest's days: /A until past the prize day, some with reports and the plain bulletin, a dry
# run with its report before the prize day's real run.
contest_days() {
  local scenario=$1 program=$2 day
  for day in 1 2 3 4 5 6 7; do
    case $day in
      2) start "$scenario" "" "$program" /A --ascii-bulletin ;;
      4) start "$scenario" "" "$program" /A --report=all ;;
      7) start "$scenario" "" "$program" /A --dry-run --report=json
         start "$scenario" "" "$program" /A --report --ascii-bulletin ;;
      *) start "$scenario" "" "$program" /A ;;
    esac
  done
  start "$scenario" "" "$program" /A --ascii-bulletin
  start "$scenario" "" "$program" /A --report=json
  start "$scenario" "" "$program" /M --ascii-bulletin
}

# Every layout with both editions.
for layout in r1567 y2k r562 y2k-multinode r562-multinode; do
  for program in quorax quorax-fp; do
    scenario=$layout-$program
    args=(--layout="${layout%-multinode}")
    [ "$layout" != "${layout%-multinode}" ] && args+=(--multinode)
    [ "$layout" = r1567 ] && args=()
    start "$scenario" "" qxsample . "${args[@]}"
    start "$scenario" "" "$program" /M --dry-run
    start "$scenario" "" "$program" /M --dry-run --report
    start "$scenario" "" "$program" /M --dry-run --report=all
    start "$scenario" "" "$program" /M --dry-run --report=json
    start "$scenario" "" "$program" /A --dry-run --ascii-bulletin
    start "$scenario" "" "$program" /M
    start "$scenario" "" "$program" /M --report --ascii-bulletin
    start "$scenario" "" "$program" /M --ascii-bulletin
    contest_days "$scenario" "$program"
  done
done
# A layout named for a board of another release, and a larger board.
start wrong-layout "" qxsample . --layout=r562
start wrong-layout "" quorax /M --layout=y2k
start wrong-layout "" quorax /M --layout=r1567 --dry-run
start large "" qxsample . 2000 --layout=r562 --multinode
start large "" quorax /M --report=all
start large "" quorax-fp /A --dry-run --report=json

# Empty folders, command lines, --help and --version.
for program in quorax quorax-fp; do
  for args in "/M" "/A" "/M --dry-run" "/A --dry-run --report=json" "/X" "/M --bogus" \
    "--dry-run" "/M --report=xml" "/M --layout=r999" "--help" "--version" "/M --help"; do
    # shellcheck disable=SC2086  # the words of `args` are the arguments
    start "empty-$program-$(printf '%s' "$args" | tr ' /=' '___')" "" "$program" $args
  done
done
start empty-setup-end "" quorax
for program in qxupd qxsample; do
  start "empty-$program" "" "$program" --help
  start "empty-$program" "" "$program" --version
  start "empty-$program" "" "$program" --bogus
done
start empty-qxupd-run "" qxupd
start empty-qxsample-none "" qxsample
start existing-board "" qxsample .
start existing-board "" qxsample .
start existing-board "" qxsample . 10 --force --layout=y2k

# Setup sessions, headless, from an empty folder and on a board.
session='acabc
2
1.5
250
1e39
0.5
d1
-2
aNEW.RNK
bC:\BBS\
ea300
200
x
150
bab
c1*
xfa5
1
b40000
20
cC:\BBS\TOP.ANS
d1
2
3
4
5
xxx'
start setup-session "$(printf '%s' "$session" | tr '\n' '\r')" quorax
start setup-session "axx" quorax
ranks_awards='BA1
A20
30
BAD
CL2
DGuest
E10
XX
BDElite
E500
A100
100
XCXCA2
3
B7
YNC100
50
25
XX'
start setup-ranks "$(printf '%s' "$ranks_awards" | tr '\n' '\r')" quorax
start setup-ranks "BA" quorax
start setup-fp "$(printf 'CA5\r6\rC1\r2\r3\rXX')" quorax-fp
start setup-fp "CA7" quorax-fp
start setup-board "" qxsample . --layout=r562
start setup-board "$(printf 'AeXXX')" quorax
start setup-board "" quorax /A --report

# What killed runs left: temporary files beside the files, and intent files.
start leftovers "" qxsample . --layout=y2k --multinode
prepare leftovers 'printf old >QUORAX.USR.99999-1.qxtmp; printf old >DATA/USERS.DAT.99999-2.qxtmp'
start leftovers "" quorax /M --dry-run
start leftovers "" quorax /M
start damaged-journal "" qxsample .
prepare damaged-journal 'printf "not an intent file" >QUORAX.JNL'
start damaged-journal "" quorax /M --dry-run
start damaged-journal "" quorax /A
for step in commit renamed; do
  scenario=killed-at-$step
  start "$scenario" "" qxsample . --layout=r562 --multinode
  start "$scenario" "" quorax /M
  kill_at "$scenario" "$step" quorax /A --ascii-bulletin
  start "$scenario" "" quorax /M --dry-run --report=json
  start "$scenario" "" quorax
  start "$scenario" "" quorax /M --ascii-bulletin
done
scenario=killed-and-written
start "$scenario" "" qxsample .
kill_at "$scenario" commit quorax /A
prepare "$scenario" 'printf Z | dd of=DATA/USERS.DAT bs=1 seek=200 conv=notrunc status=none'
start "$scenario" "" quorax /A --report

# qxupd on the QUORAX.CFG of release 1.0 (the first 136 bytes of today's), and again.
start qxupd "" qxsample .
prepare qxupd 'head -c 136 QUORAX.CFG >CFG.100 && mv CFG.100 QUORAX.CFG'
start qxupd "" qxupd
start qxupd "" qxupd
start qxupd "" quorax /M

echo "compare-builds: $starts starts, $differing differing ($old_bin against $new_bin)"
if [ "$date_changed" = 1 ]; then
  echo "compare-builds: the date changed during the comparison; a start around midnight may differ in its date"
fi
[ "$differing" = 0 ]
