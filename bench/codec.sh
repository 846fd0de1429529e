#!/usr/bin/env bash
# Picture codec benchmark, run by hand: the program's bitmap reader and writer
# against Qt's BMP codec, in one process, on the same data. See bench/README.md.
#
#   bench/codec.sh [-n CALLS]     CALLS calls of each codec per case (default 1000)
set -euo pipefail

calls=1000
while getopts "n:h" option; do
    case $option in
    n) calls=$OPTARG ;;
    *)
        sed -n '2,5s/^# \{0,1\}//p' "$0"
        exit 2
        ;;
    esac
done
[[ $calls =~ ^[1-9][0-9]*$ ]] || { echo "-n takes a positive number" >&2; exit 2; }

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench

"$root/scripts/install-deps.sh"
echo "Building (Release) in $build ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"${JOBS:-2}" --target bench-codec >/dev/null
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
"$build/bench/codec/bench-codec" "$calls"
