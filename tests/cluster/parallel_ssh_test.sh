#!/usr/bin/env bash
# GNU parallel hands printed job lines over SSH to two workers (sshd on 127.0.0.1, each on
# a port of its own, with keys made here) that run them with `tovanix-cli --run-job`, as
# docs/cluster.md tells a user to. A converter killed half-way is retried and its output is
# whole; a job whose source is missing for now fails until --resume-failed runs it again;
# the outputs are byte for byte those of a local run of the same batch.
# Usage: parallel_ssh_test.sh BUILD_DIR SOURCE_DIR
build=$1
source=$2
. "$(dirname "$0")/cluster_lib.sh"
make_program_folder

# The recipe of docs/cluster.md; the test adds only how to reach its own sshd and the
# environment that keeps the sanitizer build's settings in the work folder.
recipe=(--pipe -N1 --sshloginfile hosts --joblog jobs.log --retries 3 tovanix-cli --run-job)
grep -qF -- "parallel ${recipe[*]}" "$source/docs/cluster.md" || fail "docs/cluster.md does not show: parallel ${recipe[*]}"

start_ssh_workers w1 w2
ssh_only=(--ssh "ssh -F $work/ssh_config" --env PATH --env XDG_CONFIG_HOME --env XDG_CACHE_HOME --env ASAN_OPTIONS
          --env LSAN_OPTIONS)

# The share, which the workers mount at another path.
for n in 1 2 3 4; do make_clip "$work/share/in/clip$n.mp4" 320x180 1; done
make_clip "$work/share/in/late.mp4" 320x180 1
make_clip "$work/share/in/victim.mp4" 640x360 3
ln -s "$work/share" "$work/mnt"
cd "$work"
tovanix-cli --print-commands -f mp4 -p 360p -o "$work/share/out" --path-map "$work/share=$work/mnt" "$work/share/in" \
  >jobs.jsonl
[ "$(wc -l <jobs.jsonl)" -eq 6 ] || fail "printed: $(cat jobs.jsonl)"
grep -q "\"source\":\"$work/mnt/in/victim.mp4\"" jobs.jsonl || fail "the path map was not applied: $(cat jobs.jsonl)"
mv share/in/late.mp4 late.mp4  # not there yet when the batch runs

# Kills the victim's converter once, as soon as it writes.
(
  for _ in $(seq 1500); do
    for part in share/out/.victim.part-*; do
      [ -e "$part" ] || continue
      # The hidden name holds the worker's process id and a counter: no other process has it.
      pid=$(pgrep -f -- "/\\$(basename "$part")( |\$)" || true)
      if [ -n "$pid" ]; then kill -9 $pid && echo "$pid" >killed && exit 0; fi
    done
    sleep 0.02
  done
) &
killer=$!

status=0
parallel "${ssh_only[@]}" "${recipe[@]}" <jobs.jsonl >results.jsonl 2>parallel.err || status=$?
wait "$killer" || true
[ -s killed ] || fail "the victim's converter was never seen running"
[ "$status" -eq 1 ] || fail "parallel ended with $status, not 1 (the late job); $(cat parallel.err results.jsonl)"
[ "$(grep -c '"outcome":"converted"' results.jsonl)" -eq 5 ] || fail "results: $(cat results.jsonl)"
# parallel keeps the output and joblog entry of a job's last attempt only: the killed one
# shows in that it converted after all, whole, as the comparison below proves.
grep -q '/victim.MP4","outcome":"converted"' results.jsonl || fail "the killed job was not retried: $(cat results.jsonl)"
grep '/late.MP4' results.jsonl | grep -q '"retry":true,"reason":".*No such file or directory' ||
  fail "the late job's reason: $(grep late results.jsonl)"
[ "$(awk -F'\t' '$7 == 0' jobs.log | wc -l)" -eq 5 ] || fail "joblog: $(cat jobs.log)"
[ ! -e share/out/late.MP4 ] || fail "a failed job left an output"

# The source arrives; only the failed job runs again.
mv late.mp4 share/in/late.mp4
parallel "${ssh_only[@]}" --resume-failed "${recipe[@]}" <jobs.jsonl >resumed.jsonl 2>parallel.err ||
  fail "resumed parallel: $(cat parallel.err resumed.jsonl)"
[ "$(wc -l <resumed.jsonl)" -eq 1 ] && grep -q '/late.MP4","outcome":"converted"' resumed.jsonl ||
  fail "the resumed run: $(cat resumed.jsonl)"

tovanix-cli -q -j 2 -f mp4 -p 360p -o "$work/local" "$work/share/in" || fail "the local run failed"
checksums share/out >cluster.sums
checksums local >local.sums
[ "$(wc -l <local.sums)" -eq 6 ] || fail "local run: $(cat local.sums)"
diff local.sums cluster.sums >&2 || fail "the outputs differ from a local run's (hidden leftovers included)"
echo "parallel over ssh: 6 jobs on 2 workers, one converter killed and retried, one resumed; outputs as a local run's"
