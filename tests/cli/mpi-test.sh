#!/usr/bin/env bash
# pegmoor-solve-mpi prints what pegmoor-solve prints, with its status, for
# several numbers of ranks on one machine (more ranks than cores), and on its
# own without mpirun; a signal stops every rank with what was proved.
set -uo pipefail
SOLVE=$1
SPREAD=$2
command -v mpirun >/dev/null || { echo "SKIP: mpirun is not installed"; exit 77; }
# Open MPI refuses to start as root unless told that it is meant.
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
# One machine, no network to look for.
export OMPI_MCA_btl=self,vader OMPI_MCA_btl_vader_single_copy_mechanism=none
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
2|--rows 6 --shortest
2|--rows 8 --bogus
2|--rows 13 --fewest 1
0|--rows 8 --fewest 9 --finish 9
TABLE

# A stop asked of the job reaches every rank (mpirun passes it on as SIGTERM),
# and rank 0 says what was proved; the status is mpirun's.
timeout 300 mpirun -q --oversubscribe -n 2 "$SPREAD" --rows 10 --fewest 50 --finish 37 </dev/null >"$work/out" 2>"$work/err" &
job=$!
sleep 8
kill -INT "$job"
wait "$job"
got=$?
printf '  2 ranks, interrupted: status %s: %s\n' "$got" "$(head -c 120 "$work/err")"
if [[ $got == 0 ]]; then echo "FAIL: an interrupted job ended with status 0"; fail=1; fi
if ! grep -q "it had proved at least" "$work/err"; then echo "FAIL: an interrupted job did not say what it proved"; fail=1; fi
exit $fail
