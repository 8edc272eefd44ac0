# Sourced by ./setup.sh before the tests (bash, possibly with set -e): starts the local PostgreSQL 15
# cluster for the portal server's tests, makes their role and database, and exports
# PORTAL_TEST_POSTGRES_URL. Every step tolerates a cluster that already runs or is already set up;
# nothing here ends the calling script. The cluster is stopped afterwards only if this started it.

portal_pg_log() { printf '[postgres] %s\n' "$*" >&2; }

portal_pg_psql() {
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u postgres -- psql -p "$portal_pg_port" -X -q -v ON_ERROR_STOP=1 "$@"
  else
    sudo -n -u postgres psql -p "$portal_pg_port" -X -q -v ON_ERROR_STOP=1 "$@"
  fi
}

portal_pg_setup() {
  if ! command -v pg_ctlcluster >/dev/null 2>&1; then
    portal_pg_log "PostgreSQL is not installed (package postgresql); its tests cannot run"
    return 0
  fi
  if ! pg_lsclusters -h 2>/dev/null | awk '$1 == "15" && $2 == "main"' | grep -q .; then
    portal_pg_log "creating cluster 15/main"
    pg_createcluster 15 main >/dev/null || { portal_pg_log "cannot create the cluster"; return 0; }
  fi
  portal_pg_port=$(pg_lsclusters -h | awk '$1 == "15" && $2 == "main" {print $3}')
  if ! pg_lsclusters -h | awk '$1 == "15" && $2 == "main" {print $4}' | grep -q online; then
    if pg_ctlcluster 15 main start; then
      test_env_cleanup+=("pg_ctlcluster 15 main stop")
    else
      portal_pg_log "cannot start cluster 15/main"
      return 0
    fi
  fi
  pg_isready -q -h 127.0.0.1 -p "$portal_pg_port" -t 30 || { portal_pg_log "the server does not answer"; return 0; }
  portal_pg_psql -d postgres <<'SQL' || { portal_pg_log "cannot create the test role and database"; return 0; }
DO $$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'ci') THEN
    CREATE ROLE ci LOGIN PASSWORD 'ci' CREATEDB;
  END IF;
END
$$;
SELECT 'CREATE DATABASE portal_test OWNER ci' WHERE NOT EXISTS (SELECT FROM pg_database WHERE datname = 'portal_test')
\gexec
SQL
  export PORTAL_TEST_POSTGRES_URL="postgresql://ci:ci@127.0.0.1:${portal_pg_port}/portal_test"
  portal_pg_log "ready: postgresql://ci@127.0.0.1:${portal_pg_port}/portal_test"
}

portal_pg_setup || true
