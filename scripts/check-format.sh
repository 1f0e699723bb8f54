#!/usr/bin/env bash
# Checks that the C++ lines changed since a base commit are formatted as the
# repository's .clang-format says (git clang-format; nothing is rewritten).
# The base is the argument, else the commit named in .ci/format-base: every
# change made since then is checked, so the result depends on the commit
# checked out only, never on what else a machine's clone holds. Lines older
# than the base are left as they are (formatting them all at once would clash
# with every branch under way); move the base forward after formatting whole
# files. Prints the formatting the changed lines need, and fails, when any.
set -euo pipefail
cd "$(dirname "$0")/.."
base="${1:-$(sed -n 's/^\([0-9a-f]\{7,40\}\).*/\1/p' .ci/format-base | head -1)}"
command -v git-clang-format >/dev/null || { echo "git-clang-format is missing (Debian package clang-format)" >&2; exit 1; }
if ! git cat-file -e "$base^{commit}" 2>/dev/null; then
  # A shallow clone cannot tell what changed since the base.
  echo "format: the base commit $base is not in this clone (a shallow clone?); not checked" >&2
  exit 0
fi
out="$(git clang-format --diff --extensions cpp,h "$base" -- 2>&1)" || { echo "$out" >&2; exit 1; }
case "$out" in
  diff*)
    echo "$out"
    echo "The changed lines above do not follow .clang-format: run 'git clang-format $base'." >&2
    exit 1 ;;
esac
echo "format: the C++ lines changed since ${base:0:12} follow .clang-format"
