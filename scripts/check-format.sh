#!/usr/bin/env bash
# Checks that every C++ file of the repository is formatted as its .clang-format
# says (clang-format --dry-run; nothing is rewritten). Prints the files that are
# not and fails; `bash scripts/check-format.sh --fix` formats them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing (Debian package clang-format)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" clang-format -i
  exit 0
fi
bad="$(printf '%s\0' "${files[@]}" |
       xargs -0 -n 50 -P "$(nproc)" clang-format --dry-run 2>&1 |
       sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)"
if [ -n "$bad" ]; then
  echo "$bad"
  echo "The files above do not follow .clang-format: run 'bash scripts/check-format.sh --fix'." >&2
  exit 1
fi
echo "format: the ${#files[@]} C++ files follow .clang-format"
