#!/usr/bin/env bash
# The same batch of generated clips converted three ways on this machine, each with two
# conversions at a time: `tovanix-cli -j 2` locally; GNU parallel handing the printed job
# lines over SSH to two workers (sshd on 127.0.0.1) that run `tovanix-cli --run-job`; and a
# one-node Slurm cluster running them as a job array with %2. The daemons are the tests'
# (tests/cluster/cluster_lib.sh), started here and stopped at the end.
# Prints per round and as medians: wall seconds, the ratio to the local run (goal for
# parallel over SSH: at most 1.10), and per job the slot time not spent converting: (wall x
# 2 - the sum of the jobs' own seconds from their result lines) / jobs, the engine's
# overhead per job. SSH's own cost (as many logins running nothing) is measured too, and
# the ratio given without it.
# Usage: bench/cluster_bench.sh [--build DIR] [--clips 24] [--seconds 2] [--rounds 3]
build=build/bench
clips=24
seconds=2
rounds=3
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --clips) clips=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--clips N] [--seconds S] [--rounds R]" >&2; exit 2 ;;
  esac
done
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
. "$source/tests/cluster/cluster_lib.sh"
make_program_folder
start_ssh_workers w1 w2
start_slurm_cluster
cp "$source/docs/cluster/array-job.sh" "$work/"
cd "$work"

for n in $(seq "$clips"); do make_clip "$work/in/clip$(printf %02d "$n").mp4" 640x360 "$seconds"; done
now() { date +%s.%N; }
# The sum of the "seconds" of the converted result lines.
job_seconds() { cat "$@" | grep '"outcome":"converted"' | sed 's/.*"seconds":\([0-9.]*\).*/\1/' | paste -sd+ | bc; }

run_local() {
  rm -rf out && local start=$(now)
  tovanix-cli -q -j 2 -f mp4 -p "SD 480p" -o "$work/out" "$work/in" >/dev/null || fail "the local run failed"
  echo "$(echo "$(now) - $start" | bc) -"
}
print_jobs() {
  rm -rf out && tovanix-cli --print-commands -f mp4 -p "SD 480p" -o "$work/out" "$work/in" >jobs.jsonl
}
run_parallel() {
  print_jobs
  rm -f jobs.log && local start=$(now)
  parallel --ssh "ssh -F $work/ssh_config" --env PATH --env XDG_CONFIG_HOME --env XDG_CACHE_HOME --env ASAN_OPTIONS \
    --env LSAN_OPTIONS --pipe -N1 --sshloginfile hosts --joblog jobs.log --retries 3 tovanix-cli --run-job \
    <jobs.jsonl >results.jsonl || fail "parallel: $(cat results.jsonl)"
  echo "$(echo "$(now) - $start" | bc) $(job_seconds results.jsonl)"
}
# SSH's own cost: as many logins as jobs, half to each worker, one at a time on each, running
# nothing. What parallel adds is its wall time beyond the local run's plus this.
run_ssh() {
  local start=$(now)
  for host in w1 w2; do
    (for _ in $(seq $((clips / 2))); do ssh -F ssh_config "$host" true; done) &
  done
  wait
  echo "$(echo "$(now) - $start" | bc) -"
}
run_slurm() {
  print_jobs
  rm -rf results && local start=$(now)
  local array
  array=$(sbatch --parsable --output=/dev/null --array=1-"$clips"%2 array-job.sh jobs.jsonl results)
  while [ -n "$(squeue -h -j "$array" 2>/dev/null)" ]; do sleep 0.05; done
  local wall
  wall=$(echo "$(now) - $start" | bc)
  [ "$(cat results/*.jsonl | grep -c '"outcome":"converted"')" -eq "$clips" ] || fail "slurm: $(cat results/*.jsonl)"
  echo "$wall $(job_seconds results/*.jsonl)"
}

ssh -F ssh_config w1 true && ssh -F ssh_config w2 true  # the kept connections are opened outside the rounds
declare -A walls overheads
for round in $(seq "$rounds"); do
  sides=(local ssh parallel slurm)
  [ $((round % 2)) -eq 0 ] && sides=(slurm parallel ssh local)
  for side in "${sides[@]}"; do
    read -r wall busy < <("run_$side")
    walls[$side]+="$wall "
    if [ "$busy" != - ]; then
      overheads[$side]+="$(echo "scale=3; ($wall * 2 - $busy) / $clips" | bc) "
    fi
    printf 'round %d %-8s %7.2f s\n' "$round" "$side" "$wall"
  done
done
median() { tr ' ' '\n' | grep . | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
local_wall=$(echo "${walls[local]}" | median)
echo "clips: $clips x ${seconds} s 640x360 -> MP4 SD 480p, two at a time; medians of $rounds rounds:"
printf '  %-28s %7.2f s\n' "tovanix-cli -j 2" "$local_wall"
for side in parallel slurm; do
  wall=$(echo "${walls[$side]}" | median)
  printf '  %-28s %7.2f s  ratio %.3f  overhead per job %.3f s\n' \
    "$([ $side = parallel ] && echo "parallel, 2 ssh workers" || echo "slurm array %2")" "$wall" \
    "$(echo "scale=4; $wall / $local_wall" | bc)" "$(echo "${overheads[$side]}" | median)"
done
ssh_wall=$(echo "${walls[ssh]}" | median)
parallel_wall=$(echo "${walls[parallel]}" | median)
printf '  %-28s %7.2f s  (%.3f s a login)\n' "ssh's own cost, $clips logins" "$ssh_wall" "$(echo "scale=4; $ssh_wall * 2 / $clips" | bc)"
ratio=$(echo "scale=4; $parallel_wall / $local_wall" | bc)
net=$(echo "scale=4; ($parallel_wall - $ssh_wall) / $local_wall" | bc)
printf 'goal: parallel over ssh / local <= 1.10: %.3f (%s); without ssh'"'"'s own cost %.3f (%s)\n' \
  "$ratio" "$(echo "$ratio <= 1.10" | bc | sed 's/1/met/; s/0/missed/')" \
  "$net" "$(echo "$net <= 1.10" | bc | sed 's/1/met/; s/0/missed/')"
