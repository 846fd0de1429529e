#!/usr/bin/env bash
# Find benchmark, run by hand: the find window's whole search of a tree of 20,000
# folders and 200,000 files, from the click on Start to the count on the screen,
# against GNU find over the same tree; and how soon a click on Stop takes effect.
# See bench/README.md.
#
#   bench/find.sh [-n RUNS] [-t TREE]   RUNS of each after one warm-up (default 10);
#                                       the tree is made in TREE once and kept
set -euo pipefail
export LC_ALL=C

runs=10
bench=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xvfb.sh
source "$bench/xvfb.sh"
root=$(dirname "$bench")
build=$root/build-bench
tree=$build/find-tree
while getopts "n:t:h" option; do
    case $option in
    n) runs=$OPTARG ;;
    t) tree=$OPTARG ;;
    *)
        sed -n '2,9s/^# \{0,1\}//p' "$0"
        exit 2
        ;;
    esac
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "-n takes a positive number" >&2; exit 2; }
jobs=${JOBS:-2}

# The program's packages, and Xvfb and xdotool from the test packages.
"$root/scripts/install-deps.sh" --test

echo "Building (Release) in $build ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs" --target vlm-find-bench >/dev/null
driver=$build/bench/find/vlm-find-bench

# The tree takes a while to make, so it is kept. A tree without the marker of this
# version of the driver was left half made or made by another version, and is made
# again (its read-only folders need write rights back before they can be removed).
marker=$tree.made-v2
if [[ ! -e $marker ]]; then
    if [[ -e $tree ]]; then
        chmod -R u+w "$tree"
        rm -rf "$tree" "$tree".made-*
    fi
    "$driver" make-tree "$tree"
    touch "$marker"
fi

work=$(mktemp -d /tmp/vlm-find-bench.XXXXXX)
xvfb_pid=""
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_xvfb "$work" 1024x768x24

echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
(
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_STYLE_OVERRIDE SESSION_MANAGER
    export DISPLAY=$display HOME=$work XDG_RUNTIME_DIR=$work
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-session-bus
    "$driver" run "$tree" "$runs"
)
echo "Load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
