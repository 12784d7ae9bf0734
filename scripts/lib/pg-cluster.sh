#!/usr/bin/env bash
# A private PostgreSQL cluster on a free loopback port and a Unix socket in its
# own data folder. Sourced by scripts/test, scripts/demo and scripts/bench.
#
#   kf_pg_start DIR   starts (creating when empty) the cluster in DIR and
#                     exports PGHOST, PGPORT, PGUSER for the clients
#   kf_pg_stop        stops the cluster started by kf_pg_start
#
# Run as root, the server runs as the postgres user (PostgreSQL refuses root).

kf_pg_bin=/usr/lib/postgresql/15/bin
kf_pg_superuser=kf

kf_pg_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

kf_pg_port_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

kf_pg_start() {
  KF_PG_DIR="$1"
  mkdir -p "$KF_PG_DIR"
  if [ "$(id -u)" -eq 0 ]; then
    # The server runs as postgres: it must reach its folder.
    chmod 755 "$(dirname "$KF_PG_DIR")"
    chown postgres:postgres "$KF_PG_DIR"
    chmod 700 "$KF_PG_DIR"
  fi
  if [ ! -f "$KF_PG_DIR/PG_VERSION" ]; then
    kf_pg_as_owner "$kf_pg_bin/initdb" -D "$KF_PG_DIR" -U "$kf_pg_superuser" \
      --auth=trust --encoding=UTF8 --locale=C.UTF-8 >"$KF_PG_DIR.initdb.log" 2>&1 \
      || { cat "$KF_PG_DIR.initdb.log" >&2; return 1; }
  fi
  # A Unix socket path has a short limit: the socket gets a short folder of its own.
  KF_PG_SOCKET="$(mktemp -d /tmp/kfs.XXXXXX)"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres:postgres "$KF_PG_SOCKET"
  fi
  local port tries=0
  while :; do
    port=$(( 20000 + (RANDOM % 20000) ))
    tries=$((tries + 1))
    if kf_pg_port_free "$port"; then
      if kf_pg_as_owner "$kf_pg_bin/pg_ctl" -D "$KF_PG_DIR" -w -t 60 -l "$KF_PG_DIR/server.log" \
          -o "-p $port -k $KF_PG_SOCKET -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
          start >/dev/null; then
        break
      fi
    fi
    if [ "$tries" -ge 20 ]; then
      echo "Could not start the private PostgreSQL cluster; see $KF_PG_DIR/server.log" >&2
      return 1
    fi
  done
  export PGHOST="$KF_PG_SOCKET" PGPORT="$port" PGUSER="$kf_pg_superuser"
  export KF_PG_DIR KF_PG_SOCKET
}

kf_pg_stop() {
  if [ -n "${KF_PG_DIR:-}" ] && [ -f "$KF_PG_DIR/postmaster.pid" ]; then
    kf_pg_as_owner "$kf_pg_bin/pg_ctl" -D "$KF_PG_DIR" -m fast -w stop >/dev/null 2>&1 || true
  fi
  if [ -n "${KF_PG_SOCKET:-}" ]; then
    rm -rf "$KF_PG_SOCKET"
  fi
}
