#!/usr/bin/env bash
# Unpacks the Debian source package NAME (upstream source with Debian's patches) into DEST/NAME-*/.
# Adds a deb-src entry for the Debian archive and suite this machine already uses, in a sources
# file and lists folder of its own under CACHE, so the machine's apt state stays untouched.
#   tools/web/fetch_debian_source.sh CACHE DEST NAME...
set -euo pipefail
cache="$1"; dest="$2"; shift 2

aptdir="$cache/apt"
mkdir -p "$aptdir/sources.list.d" "$aptdir/lists/partial" "$dest"

# The first deb822 stanza or one-line entry naming a debian archive gives the URI and main suite.
uri="" suite="" signed=""
for file in /etc/apt/sources.list.d/*.sources; do
  [[ -e "$file" ]] || continue
  uri=$(awk '/^URIs:/ && $2 ~ /debian\/?$/ && $2 !~ /security/ {print $2; exit}' "$file")
  if [[ -n "$uri" ]]; then
    suite=$(awk -v u="$uri" '/^URIs:/ {hit = ($2 == u)} hit && /^Suites:/ {print $2; exit}' "$file")
    signed=$(awk -v u="$uri" '/^URIs:/ {hit = ($2 == u)} hit && /^Signed-By:/ {print $2; exit}' "$file")
    break
  fi
done
if [[ -z "$uri" ]]; then
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -e "$file" ]] || continue
    read -r uri suite < <(awk '$1 == "deb" && $0 !~ /security/ && $2 ~ /debian\/?$/ {print $2, $3; exit}' "$file") || true
    [[ -n "$uri" ]] && break
  done
fi
if [[ -z "$uri" || -z "$suite" ]]; then
  echo "fetch_debian_source: no Debian archive found in /etc/apt/sources.list{,.d}" >&2
  exit 1
fi

sources="$aptdir/sources.list.d/chalice-web-src.sources"
{
  echo "Types: deb-src"
  echo "URIs: $uri"
  echo "Suites: $suite"
  echo "Components: main"
  [[ -n "$signed" ]] && echo "Signed-By: $signed"
} > "$sources.new"
mv "$sources.new" "$sources"

apt_opts=(-o "Dir::Etc::sourcelist=/dev/null" -o "Dir::Etc::sourceparts=$aptdir/sources.list.d"
          -o "Dir::State::Lists=$aptdir/lists" -o "APT::Sandbox::User=root")
if [[ ! -e "$aptdir/updated" ]]; then
  apt-get "${apt_opts[@]}" update -qq
  touch "$aptdir/updated"
fi
cd "$dest"
for name in "$@"; do
  if compgen -G "$dest/$name-*/" >/dev/null; then continue; fi
  apt-get "${apt_opts[@]}" source -qq "$name" >/dev/null
done
