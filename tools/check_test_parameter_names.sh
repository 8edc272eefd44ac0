#!/usr/bin/env bash
# Every parameterised test names its parameter readably in the test listing: gtest falls back to
# raw bytes ("4-byte object <00-00 00-00>") for a parameter type without a PrintTo.
set -euo pipefail
bad=0
for program in "$@"; do
  hits=$("$program" --gtest_list_tests | grep -E -- '-byte object <' || true)
  if [[ -n "$hits" ]]; then
    echo "parameters printed as raw bytes in $(basename "$program") (give the type a PrintTo):"
    echo "$hits" | head -5
    bad=1
  fi
done
[[ $bad -eq 0 ]] && echo "every test parameter prints readably"
exit $bad
