#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each in turn: first once on every input kept under
# fuzz/regressions/TARGET/, then on new inputs grown from its seeds, for a time or
# a number of executions. See "Fuzzing" in the README.
#
#   fuzz/run.sh [-t SECONDS | -n RUNS] [TARGET ...]     default: -t 60, every target
#
# Targets: picture, settings, dospath. A finding stops the script with the input
# that shows it in build-fuzz/findings/.
set -euo pipefail

limit=(-max_total_time=60)
seed=()
while getopts "t:n:h" option; do
    case $option in
    t) limit=(-max_total_time="$OPTARG") ;;
    n) limit=(-runs="$OPTARG") seed=(-seed=1) ;; # a fixed number of runs is the same run every time
    *)
        sed -n '2,10s/^# \{0,1\}//p' "$0"
        exit 2
        ;;
    esac
done
shift $((OPTIND - 1))
[[ ${limit[0]#*=} =~ ^[1-9][0-9]*$ ]] || { echo "-t and -n take a positive number" >&2; exit 2; }
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(picture settings dospath)

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
bmpsuite=${VLM_BMPSUITE_DIR:-$root/../shared/testdata/bmpsuite}

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${JOBS:-2}" --target "${targets[@]/#/fuzz_}" >/dev/null

mkdir -p "$build/findings"
for target in "${targets[@]}"; do
    fuzzer=$build/fuzz_$target
    [[ -x $fuzzer ]] || { echo "No fuzz target \"$target\" (picture, settings, dospath)" >&2; exit 2; }
    log=$build/$target.log
    options=(-timeout=10 -print_final_stats=1 -artifact_prefix="$build/findings/$target-")

    shopt -s nullglob
    kept=("$root/fuzz/regressions/$target"/*)
    shopt -u nullglob
    if [[ ${#kept[@]} -gt 0 ]] && ! "$fuzzer" "${options[@]}" "${kept[@]}" >"$log" 2>&1; then
        echo "$target: a kept input fails again:" >&2
        tail -n 30 "$log" >&2
        exit 1
    fi

    # New inputs go into the first folder, which is the build's, never the seeds'.
    corpus=$build/corpus/$target
    mkdir -p "$corpus"
    seeds=("$root/fuzz/corpus/$target")
    [[ $target == picture && -d $bmpsuite ]] && seeds+=("$bmpsuite")
    max_len=4096
    [[ $target == picture ]] && max_len=65536
    if ! "$fuzzer" "${options[@]}" "${limit[@]}" "${seed[@]}" -max_len=$max_len "$corpus" "${seeds[@]}" \
        >"$log" 2>&1; then
        echo "$target: FINDING (input in $build/findings/):" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    seconds=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
    echo "$target: ${#kept[@]} kept inputs pass; $executions executions in ${seconds:-?} s without a finding"
done
