#!/usr/bin/env bash
# Builds the fuzz targets with clang (fuzz/, apart from the main build) and
# runs each one for a short while on its checked-in seed corpus (new inputs
# go to a work folder), all at once. Fails when a target finds a crash; the input that caused it
# is left under <build>/artifacts/<target>/ and should become a unit test.
#
#   scripts/fuzz-smoke.sh [build-folder] [main-build-folder]
#                       (defaults build-fuzz/ and build/, which is built when missing:
#                        the targets take the sample issue's tables from it)
#   FUZZ_SECONDS=600 scripts/fuzz-smoke.sh   longer runs (default 60 each)
#   ZINDO_WERROR=ON scripts/fuzz-smoke.sh    warnings as errors (CI)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Absolute: the targets run in folders of their own, so a relative corpus
# path would lead nowhere.
dir=$(realpath -m "${1:-$root/build-fuzz}")
main=$(realpath -m "${2:-$root/build}")
seconds=${FUZZ_SECONDS:-60}
targets=(pcx_screen pcx_linear page_export whole_reader)
declare -A max_len=([pcx_screen]=16384 [pcx_linear]=16384 [page_export]=65538 [whole_reader]=4096)
# The whole reader says "time limit reached" on standard error run after
# run; libFuzzer keeps its own output and the sanitizers' reports apart.
declare -A extra=([whole_reader]=-close_fd_mask=2)

if [ ! -f "$main/generated/issue_text_tables.cpp" ] || [ ! -f "$main/generated/vga_font.cpp" ]; then
  bash "$root/scripts/build.sh" "$main"
fi
cmake -S "$root/fuzz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINDO_MAIN_BUILD="$main" \
  -DZINDO_WERROR="${ZINDO_WERROR:-OFF}" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$dir" --parallel

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in "${targets[@]}"; do
  work="$dir/work/$t" artifacts="$dir/artifacts/$t" temp="$dir/temp/$t"
  rm -rf "$work" "$temp" && mkdir -p "$work" "$artifacts" "$temp"
  # New inputs go to the work copy; the checked-in corpus stays as it is.
  # A temporary folder of the target's own: what it leaves there is seen.
  TMPDIR="$temp" "$dir/fuzz_$t" -max_total_time="$seconds" -max_len="${max_len[$t]}" -timeout=10 ${extra[$t]:+"${extra[$t]}"} \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$root/fuzz/corpus/$t" \
    >"$dir/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then status=ok; else status=CRASHED; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/$t.log" | tail -1)
  printf '%-12s %-8s %s executions in %ss\n' "$t" "$status" "${runs:-?}" "$seconds"
  [ "$status" = ok ] || tail -40 "$dir/$t.log"
  if [ "$status" = ok ] && [ -n "$(ls -A "$dir/temp/$t")" ]; then
    echo "$t left behind in its temporary folder: $(find "$dir/temp/$t" -mindepth 1 -maxdepth 1 -printf '%f ' | head -c 200)"
    failed=1
  fi
done
exit $failed
