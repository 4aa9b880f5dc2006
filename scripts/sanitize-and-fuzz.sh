#!/usr/bin/env bash
# One clang build with AddressSanitizer, UndefinedBehaviorSanitizer and the
# fuzzer instrumentation serves two checks: every test runs in it, then every
# fuzz target runs for FUZZ_SECONDS (30) from its seed corpus in
# fuzz/corpus/<target>/, two at a time. Installs what is missing first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SANITIZE_BUILD_DIR:-$root/build-asan}"
fuzz_seconds="${FUZZ_SECONDS:-30}"
jobs="$(nproc)"

source "$root/scripts/packages.sh"
"$root/scripts/ensure-packages.sh" "${BUILD_PACKAGES[@]}" "${RUNTIME_PACKAGES[@]}" "${SANITIZER_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

# Marks the start of a step and says how long the one before took.
last_stage="" stage_start=$SECONDS
stage() {
  [ -n "$last_stage" ] && echo "== $last_stage took $((SECONDS - stage_start)) s"
  last_stage="$1" stage_start=$SECONDS
  [ -n "$1" ] && echo "== $1"
  return 0
}

stage "sanitizer build"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DTALVENOR_BUILD_FUZZ=ON -DTALVENOR_WERROR=ON \
  -DTALVENOR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -fno-omit-frame-pointer" >/dev/null
cmake --build "$build" --parallel "$jobs"

# Any finding, leaks included, fails the step; nothing is suppressed.
# strict_string_checks stays off: it takes the bounded strndup of the X
# keyboard library, which the real program under Xvfb goes through, for an
# overflow.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The real program under Xvfb starts several times slower when instrumented.
export POLL_SECONDS=60
if command -v llvm-symbolizer >/dev/null; then
  export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer)"
fi

stage "tests with AddressSanitizer and UndefinedBehaviorSanitizer"
# A failing test does not keep the fuzzers from running; both count.
failed=0
(cd "$build" && ctest --output-on-failure --parallel "$jobs") || failed=1

stage "fuzzing, ${fuzz_seconds} s per target"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mapfile -t targets < <(find "$build/fuzz" -maxdepth 1 -type f -executable -name 'fuzz_*' -printf '%f\n' | sort)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets built" >&2; exit 1; }

# Runs one target on a copy of its corpus, so new inputs never land in the
# repository; prints its log's end when it finds something.
fuzz_one() {
  local target="$1" corpus="$work/$1"
  mkdir -p "$corpus"
  if [ -d "$root/fuzz/corpus/$target" ]; then
    cp -r "$root/fuzz/corpus/$target/." "$corpus/"
  else
    echo "warning: $target has no seed corpus in fuzz/corpus/$target" >&2
  fi
  if "$build/fuzz/$target" -max_total_time="$fuzz_seconds" -timeout=20 -print_final_stats=1 \
       -artifact_prefix="$work/$target-" "$corpus" >"$work/$target.log" 2>&1; then
    echo "$target: $(grep -E '^stat::number_of_executed_units' "$work/$target.log" | awk '{print $2}') runs, clean"
  else
    echo "$target: FAILED" >&2
    tail -n 60 "$work/$target.log" >&2
    return 1
  fi
}
export -f fuzz_one
export root build work fuzz_seconds
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$@"' _ {} || failed=1
stage ""
exit "$failed"
