#!/usr/bin/env bash
# A one-node Slurm cluster on 127.0.0.1 (munged, slurmctld and slurmd with a configuration
# written here: no cgroups, ports of the test's own) runs a job file as a job array with
# docs/cluster/array-job.sh, as docs/cluster.md tells a user to. Every output is made; a job
# whose source is missing for now is requeued (exit status 75) and converts once it is
# there; a broken source fails with the converter's reason in its result line.
# Usage: slurm_array_test.sh BUILD_DIR SOURCE_DIR
build=$1
source=$2
. "$(dirname "$0")/cluster_lib.sh"
make_program_folder

grep -qF 'sbatch --array=1-"$n"%2 array-job.sh jobs.jsonl results' "$source/docs/cluster.md" ||
  fail "docs/cluster.md does not show the sbatch line this test runs"

start_slurm_cluster

for n in 1 2 3; do make_clip "$work/share/in/clip$n.mp4" 320x180 1; done
make_clip "$work/share/in/late.mp4" 320x180 1
echo "no media here" >"$work/share/in/broken.mp4"
cd "$work"
tovanix-cli --print-commands -f mp4 -p 360p -o "$work/share/out" "$work/share/in" >jobs.jsonl
n=$(wc -l <jobs.jsonl)
[ "$n" -eq 5 ] || fail "printed: $(cat jobs.jsonl)"
late=$(grep -n '/late.mp4"' jobs.jsonl | cut -d: -f1)
broken=$(grep -n '/broken.mp4"' jobs.jsonl | cut -d: -f1)
mv share/in/late.mp4 late.mp4

cp "$source/docs/cluster/array-job.sh" .
array=$(sbatch --parsable --output="$work/log/task-%a.txt" --array=1-"$n"%2 array-job.sh jobs.jsonl results) ||
  fail "sbatch refused the array"
# The late source arrives once its first run asked for a retry.
for _ in $(seq 300); do grep -qs '"retry":true' "results/$late.jsonl" && break; sleep 0.1; done
grep -qs '"retry":true' "results/$late.jsonl" || fail "the late job did not ask for a retry: $(cat results/*.jsonl)"
mv late.mp4 share/in/late.mp4
for _ in $(seq 600); do [ -z "$(squeue -h -j "$array" 2>/dev/null)" ] && break; sleep 0.1; done
[ -z "$(squeue -h -j "$array")" ] || fail "the array did not end: $(squeue -j "$array")"

for task in $(seq "$n"); do
  [ -s "results/$task.jsonl" ] || fail "task $task wrote no result: $(cat "log/task-$task.txt")"
done
[ "$(wc -l <"results/$late.jsonl")" -eq 2 ] && tail -n1 "results/$late.jsonl" | grep -q '"outcome":"converted"' ||
  fail "the requeued job: $(cat "results/$late.jsonl")"
grep -q '"outcome":"failed",.*"retry":false,"reason":"[^"]*Invalid data found when processing input' "results/$broken.jsonl" ||
  fail "the broken job's line: $(cat "results/$broken.jsonl")"
for name in clip1 clip2 clip3 late; do
  ffmpeg -v error -nostdin -i "share/out/$name.MP4" -f null - 2>"$name.check" && [ ! -s "$name.check" ] ||
    fail "$name.MP4 is not whole: $(cat "$name.check")"
done
[ "$(find share/out -type f | wc -l)" -eq 4 ] || fail "outputs: $(ls -a share/out)"
echo "slurm array: $n tasks, one requeued and converted, the broken one's reason reported"
