#!/bin/sh
# One task of a Slurm job array: runs line $SLURM_ARRAY_TASK_ID of the job file with
# `tovanix-cli --run-job` and appends its result line to RESULTS/<task>.jsonl. A task whose
# job may succeed on another run (exit status 75: converter killed, output folder missing
# or full, source unreadable for the moment) is put back in the queue, at most
# TOVANIX_REQUEUES times (3).
#   sbatch --array=1-$(wc -l < jobs.jsonl)%8 array-job.sh jobs.jsonl results
#SBATCH --requeue
#SBATCH --job-name=tovanix
jobs=${1:?usage: array-job.sh JOBS.jsonl RESULTS_FOLDER}
results=${2:?usage: array-job.sh JOBS.jsonl RESULTS_FOLDER}
task=${SLURM_ARRAY_TASK_ID:?not a task of a job array}
mkdir -p "$results"
sed -n "${task}p" "$jobs" | tovanix-cli --run-job >>"$results/$task.jsonl"
status=$?
if [ "$status" -eq 75 ] && [ "${SLURM_RESTART_COUNT:-0}" -lt "${TOVANIX_REQUEUES:-3}" ]; then
  scontrol requeue "${SLURM_ARRAY_JOB_ID}_${task}"
fi
exit "$status"
