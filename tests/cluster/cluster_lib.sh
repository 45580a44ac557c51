# Shared by the cluster tests: a work folder removed at the end with every daemon the test
# started, a program folder holding the built tovanix-cli, the shipped data and the
# system's converter, free ports and generated clips.
# Set before sourcing: build (the build tree), source (the source tree).
set -euo pipefail

work=$(mktemp -d)
daemons=()
cleanup() {
  local pid
  for pid in "${daemons[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${daemons[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts a daemon in the foreground of a background job, logging to $work/NAME.log.
start_daemon() {
  local name=$1
  shift
  "$@" >"$work/$name.log" 2>&1 &
  daemons+=($!)
}

# A daemon that ended tells why in its own words.
daemon_failed() {
  local name=$1
  echo "--- $name's own messages:" >&2
  cat "$work/$name.log" "${@:2}" >&2 2>/dev/null || true
  fail "$name did not start"
}

free_port() {
  local port
  for _ in $(seq 100); do
    port=$((20000 + RANDOM % 40000))
    if ! (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null && ! (echo >"/dev/tcp/127.0.0.1/$((port + 1))") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  fail "no free port"
}

# $work/bin: tovanix-cli with the shipped data and the converter beside it, as installed
# on every worker; its settings and caches stay in $work.
make_program_folder() {
  mkdir -p "$work/bin" "$work/home"
  cp "$build/tools/tovanix-cli/tovanix-cli" "$work/bin/"
  cp -r "$source/data" "$work/bin/data"
  ln -s "$(command -v ffmpeg)" "$work/bin/ffmpeg"
  export PATH="$work/bin:$PATH" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache"
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$source/tests/lsan.supp:print_suppressions=0}"
}

# make_clip PATH SIZE SECONDS: test pattern and tone.
make_clip() {
  mkdir -p "$(dirname "$1")"
  ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "testsrc=size=$2:rate=25" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100" -t "$3" -pix_fmt yuv420p -c:v libx264 -preset ultrafast \
    -c:a aac "$1"
}

# The files below a folder, hidden ones too, with their checksums.
checksums() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r md5sum); }

# start_ssh_workers HOST...: an sshd on 127.0.0.1 per host name, each on a port of its own,
# with a host key and a user key made here; $work/ssh_config reaches them by name (one
# connection each, kept open) and $work/hosts lists them for parallel, one job at a time.
start_ssh_workers() {
  local host port
  # sshd run as root needs its privilege separation folder.
  [ -d /run/sshd ] || mkdir -m 0755 /run/sshd
  ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
  ssh-keygen -q -t ed25519 -N '' -f "$work/user_key"
  cp "$work/user_key.pub" "$work/authorized_keys"
  : >"$work/ssh_config"
  for host in "$@"; do
    port=$(free_port)
    cat >"$work/sshd_$host.conf" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
AuthorizedKeysFile $work/authorized_keys
PidFile $work/sshd_$host.pid
StrictModes no
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
UsePAM no
CONF
    start_daemon "sshd-$host" /usr/sbin/sshd -D -e -f "$work/sshd_$host.conf"
    cat >>"$work/ssh_config" <<CONF
Host $host
  HostName 127.0.0.1
  Port $port
  User $(id -un)
  IdentityFile $work/user_key
  IdentitiesOnly yes
  UserKnownHostsFile /dev/null
  StrictHostKeyChecking no
  LogLevel ERROR
  BatchMode yes
  ControlMaster auto
  ControlPath $work/control-%n
  ControlPersist 30
CONF
    echo "1/$host" >>"$work/hosts"
  done
  for host in "$@"; do
    for _ in $(seq 50); do ssh -F "$work/ssh_config" "$host" true 2>"$work/ssh.err" && continue 2; sleep 0.1; done
    daemon_failed "sshd-$host" "$work/ssh.err"
  done
  mkdir -p "$HOME/.parallel" && touch "$HOME/.parallel/will-cite"
}

# start_slurm_cluster: munged with a key of its own, slurmctld and slurmd for one node
# "localhost" with two CPUs; SLURM_CONF points the commands at it.
start_slurm_cluster() {
  local port daemon
  mkdir -p "$work/munge" "$work/state" "$work/spool" "$work/log"
  dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 status=none
  chmod 700 "$work/munge" && chmod 600 "$work/munge/munge.key"
  # --force: the work folder lies below /tmp, whose permissions munged would refuse.
  start_daemon munged munged --foreground --force --key-file="$work/munge/munge.key" --socket="$work/munge/socket" \
    --pid-file="$work/munge/pid" --seed-file="$work/munge/seed" --log-file="$work/munge/log"
  for _ in $(seq 50); do [ -S "$work/munge/socket" ] && break; sleep 0.1; done
  [ -S "$work/munge/socket" ] || daemon_failed munged

  port=$(free_port)
  export SLURM_CONF=$work/slurm.conf
  cat >"$SLURM_CONF" <<CONF
ClusterName=tovanixtest
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=$(id -un)
SlurmdUser=$(id -un)
AuthType=auth/munge
CredType=cred/munge
# A requeued job waits out its credential's lifetime before it may start again (120 s by
# default); the scheduler looks at waiting jobs every second.
AuthInfo=socket=$work/munge/socket,cred_expire=5
SchedulerType=sched/backfill
SchedulerParameters=sched_interval=1,bf_interval=1
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
MailProg=/bin/true
ReturnToService=2
NodeName=localhost NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=debug Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF
  start_daemon slurmctld slurmctld -D -f "$SLURM_CONF"
  start_daemon slurmd slurmd -D -f "$SLURM_CONF" -N localhost
  for _ in $(seq 100); do [ "$(sinfo -h -o %t 2>/dev/null)" = idle ] && break; sleep 0.1; done
  if [ "$(sinfo -h -o %t 2>/dev/null)" != idle ]; then
    sinfo >"$work/sinfo.txt" 2>&1 || true
    for daemon in slurmctld slurmd; do kill -0 "$(cat "$work/$daemon.pid" 2>/dev/null)" 2>/dev/null || daemon_failed "$daemon" "$work/log/$daemon.log"; done
    daemon_failed "slurmctld and slurmd" "$work/log/slurmctld.log" "$work/log/slurmd.log" "$work/sinfo.txt"
  fi
}
