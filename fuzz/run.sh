#!/usr/bin/env bash
# Runs every fuzz harness of BUILD for SECONDS each (make fuzz). The .docx harnesses start from the shared
# corpus beside the repository, read in place: libFuzzer writes what it finds only into the first folder it
# is given, which lives in the build folder. A crash leaves its input in BUILD/fuzz-crashes/HARNESS/.
set -euo pipefail
build=${1:?usage: fuzz/run.sh BUILD [SECONDS]}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${TESS_CORPUS_DIR:-$root/../shared/corpus}

seeds_for() {
  case $1 in
    check_docx | fix_docx | package)
      if [ -d "$corpus" ]; then echo "$corpus"; fi ;;
    ai_form) echo "$root/fuzz/seeds/ai_form $root/resources/data" ;;
    comments) echo "$root/fuzz/seeds/comments" ;;
  esac
}

status=0
for h in check_docx fix_docx package ai_form comments; do
  work="$build/fuzz-corpus/$h"
  crashes="$build/fuzz-crashes/$h"
  mkdir -p "$work" "$crashes"
  echo "== fuzz_$h: $seconds s"
  # shellcheck disable=SC2046
  if ! "$build/fuzz_$h" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=4000000 \
      -artifact_prefix="$crashes/" -print_final_stats=1 "$work" $(seeds_for $h); then
    echo "fuzz_$h: found a failure, input kept in $crashes" >&2
    status=1
  fi
done
exit $status
