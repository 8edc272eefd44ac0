#!/usr/bin/env bash
# The deployment files we ship in server/deploy/: the systemd unit parses, keeps its sandbox
# (systemd-analyze's exposure score, 0 to 10, at most 1.5) and waits longer than the drain; the
# nginx site, TLS lines included, passes nginx -t with the development certificate in place of the
# real one. (The balancer tests run the site and portal.toml for real.)
# Usage: deploy_files_test.sh PORTAL_SERVER DEPLOY_DIR. Exit 77 (skipped) without the tools, outside CI.
set -euo pipefail
server="$1"
deploy="$2"
nginx="${PORTAL_TEST_NGINX:-/usr/sbin/nginx}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

missing() {
  if [[ "${CI:-}" == "true" ]]; then echo "missing: $1" >&2; exit 1; fi
  echo "skipped: $1"
  exit 77
}
command -v systemd-analyze > /dev/null || missing "systemd-analyze (package systemd)"
[[ -x "$nginx" ]] || missing "nginx (package nginx)"

# The unit names the installed program; verify wants an existing one.
sed "s#^ExecStart=/usr/local/bin/portal-server #ExecStart=$server #" "$deploy/portal-server.service" \
  > "$work/portal-server.service"
grep -q "^ExecStart=$server --config /etc/portal/portal.toml serve\$" "$work/portal-server.service" \
  || { echo "the unit's ExecStart is not the documented command" >&2; exit 1; }
systemd-analyze verify "$work/portal-server.service"
if ! systemd-analyze security --offline=true --threshold=15 "$work/portal-server.service" > "$work/security.txt"; then
  grep -v '✓' "$work/security.txt" >&2
  echo "the unit's sandbox has weakened (exposure above 1.5)" >&2
  exit 1
fi
tail -1 "$work/security.txt"

# systemd must not SIGKILL an instance that is still answering what it held at SIGTERM.
drain=$(sed -n 's/^drain-seconds *= *\([0-9]*\).*/\1/p' "$deploy/portal.toml")
stop=$(sed -n 's/^TimeoutStopSec=\([0-9]*\)s*$/\1/p' "$deploy/portal-server.service")
if [[ -z "$drain" || -z "$stop" ]] || (( stop <= drain )); then
  echo "TimeoutStopSec (${stop:-missing}) must be above drain-seconds (${drain:-missing})" >&2
  exit 1
fi

"$server" dev-cert --out "$work/certs" > /dev/null
sed -e "s#^\( *ssl_certificate \).*#\1$work/certs/cert.pem;#" \
    -e "s#^\( *ssl_certificate_key \).*#\1$work/certs/key.pem;#" "$deploy/nginx-portal.conf" > "$work/site.conf"
cat > "$work/nginx.conf" <<NGINX
pid $work/nginx.pid;
error_log $work/error.log;
events {}
http { include $work/site.conf; }
NGINX
"$nginx" -t -q -p "$work/" -c "$work/nginx.conf" -e "$work/error.log" || { cat "$work/error.log" >&2; exit 1; }
echo "nginx site: syntax ok"
