#!/usr/bin/env bash
# Writes tests/case-seconds.txt from the last whole ctest run in the build
# folder (ctest keeps each entry's time in Testing/Temporary/CTestCostData.txt):
# for each test suite on each engine, the seconds one of its cases took. The
# ctest entries take their cost from it (cmake/ErpTestGroups.cmake), so that a
# fresh build starts the longest groups first and cuts a slow suite into more
# groups. Run it after `bash scripts/test.sh` when suites were added or got
# much slower or faster; a suite missing from the file gets a cost by its
# engine.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ERP_BUILD_DIR:-build}"
costs="$BUILD_DIR/Testing/Temporary/CTestCostData.txt"
[ -f "$costs" ] || { echo "no ctest run in $BUILD_DIR yet" >&2; exit 1; }
out=tests/case-seconds.txt
{
  echo "# Seconds one case of a test suite took in a whole run of the suite with ctest"
  echo "# on $(nproc) cores, as scripts/test-costs.sh wrote them: <folder>/<suite>[/<engine>] <seconds>."
  # The groups files name each entry and its cases (--gtest_filter=a:b:c);
  # an entry "<group>#<piece>" counts for its group.
  awk '
    FNR == NR { if ($0 == "---") { done = 1 } else if (!done && NF == 3) seconds[$1] = $3; next }
    /^add_test\(/ {
      name = $0; sub(/^add_test\(\[==\[/, "", name); sub(/\]==\].*/, "", name)
      filter = $0; sub(/.*--gtest_filter=/, "", filter); sub(/\]==\].*/, "", filter)
      if (!(name in seconds)) next
      group = name; sub(/#[0-9]+$/, "", group)
      total[group] += seconds[name]; cases[group] += gsub(/:/, ":", filter) + 1
    }
    END { for (g in total) printf "%s %.3f\n", g, total[g] / cases[g] }
  ' "$costs" "$BUILD_DIR"/tests/*_groups.cmake | LC_ALL=C sort
} > "$out.new"
mv "$out.new" "$out"
echo "wrote $out ($(grep -vc '^#' "$out") suites)"
