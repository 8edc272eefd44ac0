# Sourced by ./setup.sh before the tests (bash, possibly with set -e): finds Debian's nginx for the
# balancer tests and exports PORTAL_TEST_NGINX. Each test runs nginx itself, in the foreground,
# with its own configuration, prefix and logs under a temporary folder, so nothing is started here.
# Nothing here ends the calling script.

portal_nginx_setup() {
  local nginx
  nginx=$(command -v nginx 2>/dev/null || true)
  [[ -z "$nginx" && -x /usr/sbin/nginx ]] && nginx=/usr/sbin/nginx
  if [[ -z "$nginx" ]]; then
    printf '[nginx] nginx is not installed (package nginx); the balancer tests cannot run\n' >&2
    return 0
  fi
  export PORTAL_TEST_NGINX="$nginx"
  printf '[nginx] %s\n' "$("$nginx" -v 2>&1)" >&2
}

portal_nginx_setup || true
