#!/usr/bin/env bash
# Starts and stops a private CUPS scheduler for the print tests, with one PDF printer (cups-pdf)
# as its default. Everything it needs lives under one directory of its own, reached through a
# local socket, so the machine's own CUPS configuration and queues are never touched.
#
#   cups-test-server.sh start DIR   configure and start the scheduler; prints CUPS_SERVER=DIR/cups.sock
#   cups-test-server.sh stop DIR    stop that scheduler by its process id and remove DIR
#
# Point clients at it with CUPS_SERVER=DIR/cups.sock. Keep DIR short: a socket path has a limit of
# about 100 bytes. The scheduler runs filters as the user lp, so DIR lies outside private homes.
set -euo pipefail

usage() {
  echo "usage: $0 start|stop DIR" >&2
  exit 2
}

(($# == 2)) || usage
action=$1
dir=$2
[[ $dir == /* ]] || usage
# Everything under DIR is removed on stop, as root: only a folder of ours is accepted.
case $dir in
  /tmp/gyrel-cups-* | "${TMPDIR:-/tmp}"/gyrel-cups-*) ;;
  *)
    echo "$0: DIR must be a gyrel-cups-* folder in the temporary directory" >&2
    exit 2
    ;;
esac

printer=GyrelPDF
socket=$dir/cups.sock
pidfile=$dir/cupsd.pid
export PATH=$PATH:/usr/sbin:/sbin

# The PDF driver's description (lpinfo -m lists it as lsb/usr/cups-pdf/CUPS-PDF_opt.ppd).
pdf_ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

# A setting of cups-pdf's own configuration, or the default given.
pdf_setting() {
  local value
  value=$(sed -n "s/^[[:space:]]*$1[[:space:]]\+//p" /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
  echo "${value:-$2}"
}

# The folder cups-pdf writes this user's jobs into (its Out setting).
pdf_output_dir() {
  local out user home
  out=$(pdf_setting Out '/var/spool/cups-pdf/${USER}')
  user=$(id -un)
  home=$(getent passwd "$user" | cut -d: -f6)
  out=${out//'${HOME}'/$home}
  out=${out//'${USER}'/$user}
  echo "$out"
}

# Our scheduler is running: the recorded process is alive and is the cupsd of this directory
# (a stale pid file from an interrupted run may name someone else's process by now).
scheduler_running() {
  local pid
  [[ -f $pidfile ]] || return 1
  pid=$(cat "$pidfile")
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "cupsd -f -c $dir/etc/cupsd.conf"
}

stop_server() {
  if scheduler_running; then
    local pid
    pid=$(cat "$pidfile")
    kill -TERM "$pid" 2>/dev/null || true
    # cupsd finishes its jobs' filters and writes its state before it leaves.
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      echo "cupsd $pid did not stop; killing it" >&2
      kill -KILL "$pid" 2>/dev/null || true
    fi
  fi
  # What the printer made for this run outside our directory: its log, and its output folder
  # if the tests left that empty.
  if [[ -f $dir/made-log ]]; then
    rm -f "$(cat "$dir/made-log")"
  fi
  if [[ -f $dir/made-output-dir ]]; then
    rmdir "$(cat "$dir/made-output-dir")" 2>/dev/null || true
  fi
  rm -rf "$dir"
}

start_server() {
  command -v cupsd >/dev/null || {
    echo "cupsd is missing: run scripts/install-deps.sh" >&2
    exit 1
  }
  [[ -r $pdf_ppd ]] || {
    echo "the cups-pdf driver is missing: run scripts/install-deps.sh" >&2
    exit 1
  }
  # A scheduler left over from an interrupted run is replaced.
  stop_server

  mkdir -p "$dir"/{etc/ppd,etc/ssl,spool/tmp,cache,state/certs,log}
  chmod 755 "$dir" "$dir/etc" "$dir/log"
  # The filters run as lp and read and write the spool.
  chgrp -R lp "$dir/spool" "$dir/cache" "$dir/state" 2>/dev/null || true
  chmod 0710 "$dir/spool"
  chmod 1770 "$dir/spool/tmp"
  chmod 0770 "$dir/cache" "$dir/state"
  chmod 0511 "$dir/state/certs"

  local output_dir log
  output_dir=$(pdf_output_dir)
  [[ -e $output_dir ]] || echo "$output_dir" >"$dir/made-output-dir"
  log=$(pdf_setting Log /var/log/cups)/cups-pdf-${printer}_log
  [[ -e $log ]] || echo "$log" >"$dir/made-log"

  cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
SystemGroup root lpadmin
PeerCred on
FileDevice No
Printcap $dir/etc/printcap
EOF

  # Only the local socket, no browsing, nothing shared; the documents of finished jobs stay in
  # the spool so that tests can read what the program sent.
  cat >"$dir/etc/cupsd.conf" <<EOF
LogLevel info
MaxLogSize 0
Listen $socket
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobFiles Yes
PreserveJobHistory Yes
MaxJobs 0
ErrorPolicy abort-job
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

  # Detached from our output streams, so that whoever runs this script (ctest) does not wait for
  # the scheduler to end.
  setsid cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
    </dev/null >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$pidfile"

  export CUPS_SERVER=$socket
  local ready= pid
  pid=$(cat "$pidfile")
  # Until the forked shell has become cupsd its command line is still the shell's, so only a
  # process that is gone has ended; a loaded machine may take a while to start it.
  for _ in $(seq 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "cupsd ended at start-up:" >&2
      cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
      stop_server
      exit 1
    fi
    # lpstat's exit code is 0 either way: read its words.
    if [[ -S $socket ]] && lpstat -r 2>/dev/null | grep -q 'scheduler is running'; then
      ready=1
      break
    fi
    sleep 0.1
  done
  if [[ -z $ready ]]; then
    echo "cupsd did not come up" >&2
    stop_server
    exit 1
  fi

  # The file name of a PDF follows the job's title, with no job number added.
  lpadmin -p "$printer" -E -v cups-pdf:/ -P "$pdf_ppd" -o TitlePref=1 -o Label=0
  lpadmin -d "$printer"
  cupsenable "$printer"
  cupsaccept "$printer"
  if ! lpstat -d | grep -q "$printer"; then
    echo "could not make $printer the default printer:" >&2
    lpstat -t >&2 || true
    stop_server
    exit 1
  fi
  echo "CUPS_SERVER=$socket"
}

case $action in
  start) start_server ;;
  stop) stop_server ;;
  *) usage ;;
esac
