#!/usr/bin/env bash
# Fails when a packed word is read or written by bit position instead of by the
# names declared beside it (has, get, set with a kor::Bit or kor::Field).
# The declarations themselves live in common/bits.hpp and second-pass/state/*.hpp.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"
status=0
declaring='^(common/bits\.hpp|second-pass/state/[^/]+\.hpp):'

found=$(
  # The raw helpers with a number for the bit: only where the names are declared.
  grep -rnE '(btest|getbits|setbits)\([^,]+, *[0-9]' second-pass common
  # Any raw helper at all: the second pass goes through the named ones.
  grep -rnE '\b(btest|getbits|setbits|ibset|ibclr)\(' second-pass
  # A flag or field made from a number outside the declarations.
  grep -rnE '\b(Bit|Field)( +[A-Za-z_][A-Za-z_0-9]*)? *\{ *[0-9]' second-pass common
)
found=$(echo "$found" | grep -vE "$declaring" | sort -u)
if [ -n "$found" ]; then
  echo "Bit positions written as numbers; name them beside their word:"
  echo "$found"
  status=1
else
  echo "Every packed word is read and written by name."
fi
exit "$status"
