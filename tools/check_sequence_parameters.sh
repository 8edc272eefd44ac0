#!/usr/bin/env bash
# A timed sequence runs long after its call returns, so a reference parameter of a function that
# returns a Sequence dangles once the caller's value goes. Sequences take their parameters by value.
# Checks the given files or folders (default: the source tree) and names the offending functions.
set -euo pipefail
cd "$(dirname "$0")/.."
skip='/no/such/path'
if [[ $# -eq 0 ]]; then
  # The check's own test fixtures hold offending lines on purpose.
  skip='*/fixtures/*'
  set -- $(for f in engine game battle_view flow progress portal input toolkit app tests; do [[ -d "$f" ]] && echo "$f"; done)
fi
files=$(find "$@" -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.txt' \) -not -path "$skip" -print)
# Joins each file into one line so parameter lists that wrap are seen whole.
hits=$(for f in $files; do
  perl -0777 -ne 'while (/\b(?:engine::)?Sequence\s+((?:\w+::)*\w+)\s*\(([^()]*)\)/g) {
      my ($name, $params) = ($1, $2);
      next if $name =~ /^(operator|co_await)$/;
      print "$ARGV: $name($params)\n" if $params =~ /&/; }' "$f"
done)
if [[ -n "$hits" ]]; then
  echo "sequence functions with reference parameters (take them by value):"
  echo "$hits"
  exit 1
fi
echo "every sequence takes its parameters by value"
