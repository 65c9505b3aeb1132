#!/usr/bin/env bash
# Builds the whole suite a second time with AddressSanitizer and UndefinedBehaviorSanitizer
# (g++'s own runtimes, installed with the compiler) into build-asan/, and runs it.
# Any memory error, leak or undefined behaviour of the project's code fails the run; only
# leaks inside system libraries are suppressed (scripts/sanitizzatori.supp).
#   solo compilare:  bash scripts/test-sanitizzatori.sh --compila
set -euo pipefail
radice="$(cd "$(dirname "$0")/.." && pwd)"
cd "$radice"
bash scripts/installa-dipendenze.sh
generatore=()
command -v ninja >/dev/null && generatore=(-G Ninja)
lanciatore=()
if command -v ccache >/dev/null; then
  lanciatore=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
opzioni="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
if [ ! -f build-asan/CMakeCache.txt ]; then
  # -O1 keeps the build and the run fast enough; -g1 gives the reports their lines.
  cmake -S . -B build-asan "${generatore[@]}" "${lanciatore[@]}" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="$opzioni" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
fi
cmake --build build-asan --parallel "$(nproc)"
[ "${1:-}" = "--compila" ] && exit 0

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$radice/scripts/sanitizzatori.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-asan
ctest --output-on-failure --timeout 1800 -j "$(nproc)"
