# Sourced by the benchmark scripts.
#
# start_xvfb WORK SCREEN: starts a private Xvfb with one screen of SCREEN (such as
# 1024x768x24) on a display that it picks itself, so that no other server (or
# benchmark) is disturbed. Sets xvfb_pid and display (":N"); exits with Xvfb's log
# when it does not start. WORK is a folder for its files.
start_xvfb() {
    local work=$1 screen=$2
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        sleep 0.1
    done
    [[ -s $work/display ]] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    display=:$(tr -dc 0-9 <"$work/display")
}
