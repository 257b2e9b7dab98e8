#!/bin/sh
# Builds the karaoke fuzzers with clang (a build folder of their own), writes
# the seed corpus with the tests' writers, and runs each fuzzer.
# Usage: fuzz/run_fuzzers.sh [SECONDS_EACH] [BUILD_FOLDER]
#   SECONDS_EACH  default 30 (what CI runs); findings land in BUILD_FOLDER/findings
# Needs: clang, libclang-rt-14-dev (tools/packages.txt).
set -eu

seconds=${1:-30}
here=$(cd "$(dirname "$0")" && pwd)
source=$(dirname "$here")
build=${2:-$source/build-fuzz}

cmake -S "$source" -B "$build" -G Ninja -DVENUE_FUZZ=ON -DVENUE_BUILD_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target fuzz_cdg fuzz_lrc fuzz_kar fuzz_make_corpus

corpus=$build/fuzz/corpus
"$build/fuzz/fuzz_make_corpus" "$corpus"
mkdir -p "$build/findings"

# CD+G inputs are capped at 50 packets (1/6 s): every instruction and its
# combinations fit, and a long run stays fast enough for millions of inputs.
status=0
for target in cdg lrc kar; do
    echo "== fuzz_$target for ${seconds}s"
    mkdir -p "$build/fuzz/work_$target"
    limit=
    [ "$target" = cdg ] && limit=-max_len=1200
    # shellcheck disable=SC2086
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 $limit \
        -artifact_prefix="$build/findings/${target}_" \
        "$build/fuzz/work_$target" "$corpus/$target" || status=1
done
exit $status
