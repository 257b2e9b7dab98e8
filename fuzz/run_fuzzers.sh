#!/bin/sh
# Builds the fuzz targets with clang (a build folder of their own), writes
# the seed corpus with the tests' writers, and runs each target in turn, at
# the lowest priority. Any crash or broken check fails the run.
# Usage: fuzz/run_fuzzers.sh [SECONDS_EACH] [BUILD_FOLDER] [TARGET...]
#   SECONDS_EACH  default 30 (CI runs 20); a long run: 3600
#   BUILD_FOLDER  default build-fuzz beside this folder
#   TARGET        cdg lrc kar ini keymap savedqueue phrases zip ass ultrastar (default: all)
#   FUZZ_RUNS     in the environment: stop a target after so many inputs
#                 (a long run: FUZZ_RUNS=10000000 fuzz/run_fuzzers.sh 3600)
# Findings land in BUILD_FOLDER/findings; each target's corpus grows in
# BUILD_FOLDER/fuzz/work_<target> from one run to the next.
# Needs: clang, libclang-rt-14-dev (tools/packages.txt).
set -eu

seconds=${1:-30}
here=$(cd "$(dirname "$0")" && pwd)
source=$(dirname "$here")
build=${2:-$source/build-fuzz}
[ $# -gt 2 ] && shift 2 || set --
targets=${*:-cdg lrc kar ini keymap savedqueue phrases zip ass ultrastar}

cmake -S "$source" -B "$build" -G Ninja -DVENUE_FUZZ=ON -DVENUE_BUILD_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
build_targets=fuzz_make_corpus
for target in $targets; do build_targets="$build_targets fuzz_$target"; done
# shellcheck disable=SC2086
nice -n 19 cmake --build "$build" --target $build_targets

corpus=$build/fuzz/corpus
"$build/fuzz/fuzz_make_corpus" "$corpus"
mkdir -p "$build/findings"

# Inputs are capped at what the format needs: CD+G at 50 packets (1/6 s,
# every instruction and its combinations fit, and millions of inputs stay
# fast), the key map at a few dozen lines, the text formats at 4 KB (a value
# past the INI reader's 2,047-character limit fits), a saved queue at 8 KB
# (some hundred entries).
max_len() {
    case $1 in
    cdg) echo 1200 ;;
    keymap) echo 1024 ;;
    savedqueue) echo 8192 ;;
    *) echo 4096 ;;
    esac
}

# fontconfig, under libass, keeps some of its pattern memory to the end.
LSAN_OPTIONS=suppressions=$here/lsan_suppressions.txt
export LSAN_OPTIONS

status=0
for target in $targets; do
    echo "== fuzz_$target for ${seconds}s"
    mkdir -p "$build/fuzz/work_$target"
    nice -n 19 "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -runs="${FUZZ_RUNS:--1}" \
        -max_len="$(max_len "$target")" -print_final_stats=1 \
        -artifact_prefix="$build/findings/${target}_" \
        "$build/fuzz/work_$target" "$corpus/$target" || status=1
done
exit $status
