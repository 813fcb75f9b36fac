#!/usr/bin/env bash
# pegmoor-solve-mpi prints what pegmoor-solve prints, with its status, for
# several numbers of ranks on one machine (more ranks than cores), and on its
# own without mpirun; a signal stops every rank with what was proved; a job
# that loses a rank ends at once, saying what was proved and where it is
# kept, and the same command goes on from there to the same answer.
set -uo pipefail
SOLVE=$1
SPREAD=$2
command -v mpirun >/dev/null || { echo "SKIP: mpirun is not installed"; exit 77; }
# Open MPI refuses to start as root unless told that it is meant.
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
# One machine, no network to look for.
export OMPI_MCA_btl=self,vader OMPI_MCA_btl_vader_single_copy_mechanism=none
# A search's threads run ahead of the game it finds and hold the more memory
# the more of them there are: the test holds itself, and every rank, to two
# of its cores, as on the smallest machine it runs on, so that a memory
# limit means the same everywhere; the ranks are not bound to cores of their own.
allowed=()
IFS=, read -ra parts <<<"$(taskset -pc $$ | sed 's/.*: //')"
for part in "${parts[@]}"; do
  if [[ $part == *-* ]]; then
    for ((cpu = ${part%-*}; cpu <= ${part#*-}; cpu++)); do allowed+=("$cpu"); done
  else
    allowed+=("$part")
  fi
done
taskset -pc "${allowed[0]},${allowed[1]:-${allowed[0]}}" $$ >/dev/null
export OMPI_MCA_hwloc_base_binding_policy=none
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

same() { # ranks, then the arguments
  local ranks=$1; shift
  "$SOLVE" "$@" </dev/null >"$work/one.out" 2>"$work/one.err"
  local want=$?
  if [[ $ranks == 0 ]]; then
    "$SPREAD" "$@" </dev/null >"$work/spread.out" 2>"$work/spread.err"
  else
    timeout 300 mpirun -q --oversubscribe -n "$ranks" "$SPREAD" "$@" </dev/null >"$work/spread.out" 2>"$work/spread.err"
  fi
  local got=$?
  printf '  %d ranks: %-45s status %s\n' "$ranks" "$*" "$got"
  if [[ $got != "$want" ]]; then echo "FAIL: $*: status $got, one process $want"; fail=1; fi
  if ! cmp -s "$work/one.out" "$work/spread.out"; then
    echo "FAIL: $*: standard output differs"; diff "$work/one.out" "$work/spread.out" | head -5; fail=1
  fi
  if ! cmp -s "$work/one.err" "$work/spread.err"; then
    echo "FAIL: $*: standard error differs"; diff "$work/one.err" "$work/spread.err" | head -5; fail=1
  fi
}

# ranks | arguments
while IFS='|' read -r ranks args; do
  [[ -z $ranks ]] && continue
  # shellcheck disable=SC2086 # the arguments are words of the table
  same "$ranks" $args
done <<'TABLE'
2|--rows 8 --fewest 9 --finish 9
3|--rows 8 --fewest 9 --finish 9 --memory 100M
4|--rows 8 --fewest 9 --finish 9
2|--rows 8 --fewest 1 --finish 22
3|--rows 7 --fewest 1 --finish 1
2|--rows 7 --fewest 13
4|--rows 7 --fewest 13 --finish 11
2|--rows 6 --shortest
3|--rows 8 --shortest
2|--rows 8 --bogus
2|--rows 13 --fewest 1
0|--rows 8 --fewest 9 --finish 9
TABLE

# The ranks of the job started last, by their process ids.
ranks_of_job() {
  local pid
  for pid in $(pgrep -f -- "$SPREAD"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -q '^OMPI_COMM_WORLD_RANK=' && echo "$pid"
  done
}

# Waits until `want` ranks have each had a second of the processor: a signal
# before a rank is under way ends it unheard, and a loaded machine may take
# many seconds to start a job. At most two minutes.
wait_until_under_way() {
  local want=$1 tick pid busy stat
  tick=$(getconf CLK_TCK)
  for _ in $(seq 1200); do
    busy=0
    for pid in $(ranks_of_job); do
      read -ra stat < <(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null)
      (( ${stat[11]:-0} + ${stat[12]:-0} >= tick )) && busy=$((busy + 1))
    done
    (( busy >= want )) && return 0
    sleep 0.1
  done
  echo "  (the job's ranks were not under way after two minutes)"
}

# A stop asked of the job reaches every rank (mpirun passes it on as SIGTERM),
# and rank 0 says what was proved; the status is mpirun's. The interrupt goes
# to mpirun itself: `timeout` would pass it on with a SIGCONT to its whole
# group, after which mpirun at times ends at once, without its ranks.
timeout 300 mpirun -q --oversubscribe -n 2 "$SPREAD" --rows 10 --fewest 50 --finish 37 </dev/null >"$work/out" 2>"$work/err" &
job=$!
wait_until_under_way 2
kill -INT "$(pgrep -P "$job" mpirun || echo "$job")"
wait "$job"
got=$?
printf '  2 ranks, interrupted: status %s: %s\n' "$got" "$(head -c 120 "$work/err")"
if [[ $got == 0 ]]; then echo "FAIL: an interrupted job ended with status 0"; fail=1; fi
if ! grep -q "it had proved at least" "$work/err"; then echo "FAIL: an interrupted job did not say what it proved"; fail=1; fi
# A rank killed once a file of the checkpoint is there: the job ends within
# 30 s, rank 0 saying what was proved and where; the same command goes on
# from the checkpoint to what one process prints, and says what it goes on
# from (`said`).
kept=$work/kept
ask=(--rows 8 --fewest 9 --finish 9 --checkpoint "$kept")
"$SOLVE" --rows 8 --fewest 9 --finish 9 </dev/null >"$work/one.out" 2>/dev/null
killed_and_resumed() { # what, a command true once rank 1 is to be killed, what the resumed job says
  local what=$1 ready=$2 said=$3
  rm -rf "$kept"
  timeout 300 mpirun -q --oversubscribe -n 2 "$SPREAD" "${ask[@]}" </dev/null >"$work/out" 2>"$work/err" &
  job=$!
  for _ in $(seq 600); do
    $ready && break
    sleep 0.05
  done
  victim=
  for pid in $(ranks_of_job); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx OMPI_COMM_WORLD_RANK=1 && victim=$pid
  done
  if [[ -z $victim ]]; then
    echo "FAIL: $what: no rank 1 to kill (the job ended before it was ready?)"; fail=1; wait "$job"; return
  fi
  killed=$(date +%s)
  kill -KILL "$victim"
  wait "$job"
  took=$(( $(date +%s) - killed ))
  printf '  2 ranks, rank 1 killed %s: ended in %s s: %s\n' "$what" "$took" "$(head -c 120 "$work/err")"
  (( took <= 30 )) || { echo "FAIL: $what: the job took $took s to end after a rank was killed"; fail=1; }
  grep -q "it had proved at least" "$work/err" || { echo "FAIL: $what: the job did not say what it proved"; cat "$work/err"; fail=1; }
  grep -q "the checkpoint in $kept keeps what it had done" "$work/err" || { echo "FAIL: $what: the job did not say where it is kept"; fail=1; }
  timeout 300 mpirun -q --oversubscribe -n 2 "$SPREAD" "${ask[@]}" </dev/null >"$work/out" 2>"$work/err"
  got=$?
  printf '  2 ranks, resumed: status %s: %s\n' "$got" "$(head -c 160 "$work/err")"
  [[ $got == 0 ]] || { echo "FAIL: $what: the resumed job ended with status $got"; fail=1; }
  cmp -s "$work/one.out" "$work/out" || { echo "FAIL: $what: the resumed job printed otherwise"; diff "$work/one.out" "$work/out" | head -5; fail=1; }
  grep -q "$said" "$work/err" || { echo "FAIL: $what: the resumed job did not say '$said'"; cat "$work/err"; fail=1; }
}
first_level_kept() { [[ -e $kept/to-9.rank-1.level-1 ]]; }
killed_and_resumed "once the first level back is kept" first_level_kept "goes on from the checkpoint in $kept\\|was done before"
# Within a limit, the search forwards keeps each move: the job goes on from
# its last. The search of 13 moves, the fewest, is kept until the job ends.
within_the_last_limit() { grep -qs '^sweep-limit 13$' "$kept"/to-9.rank-1.state-*; }
killed_and_resumed "within a limit's search forwards" within_the_last_limit "the search of 13 moves kept [0-9]* moves deep"
timeout 300 mpirun -q --oversubscribe -n 2 "$SPREAD" --rows 8 --fewest 13 --finish 13 --checkpoint "$kept" </dev/null >"$work/out" 2>"$work/err"
got=$?
printf '  2 ranks, another problem: status %s\n' "$got"
[[ $got == 2 ]] || { echo "FAIL: another problem's checkpoint gave status $got"; fail=1; }
grep -q "is of another question (rows 8, fewest moves from hole 9)" "$work/err" || { echo "FAIL: the refusal says otherwise"; cat "$work/err"; fail=1; }
exit $fail
