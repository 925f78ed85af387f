#!/usr/bin/env bash
# The window's figures: process start to the window shown with a 100,000-row catalogue (the
# player in Release under Xvfb; shown = the window is mapped, which happens after the start-up
# run) and its RSS then and at its peak, and the time to rebuild the window's shape. Prints the
# median of each. MV_STARTUP_STATIONS sets the catalogue's size, MV_STARTUP_BUILD the build folder;
# MV_STARTUP_PREBUILT=1 runs what that folder holds without building in it (an earlier commit's),
# MV_STARTUP_TOOL names the melodivanta-tool that writes the catalogue (that folder's by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MV_STARTUP_BUILD:-$root/build-release}
runs=${MV_STARTUP_RUNS:-15}
stations=${MV_STARTUP_STATIONS:-100000}

if [ "${MV_STARTUP_PREBUILT:-0}" != 1 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMV_BUILD_TESTS=OFF \
    -DMV_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" --target melodivanta melodivanta-tool >/dev/null
  cmake -S "$root/bench/window" -B "$build/bench-window" -G Ninja >/dev/null
  cmake --build "$build/bench-window" >/dev/null
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

python3 - "$work/stations.jsonl" "$stations" <<'PY'
import json, sys
with open(sys.argv[1], "w", encoding="utf-8") as out:
    for i in range(int(sys.argv[2])):
        out.write(json.dumps({"ID": i + 1, "RADYOADI": "İstasyon %d FM" % i,
                              "URL": "http://radyo%d.example:8000/canli" % i,
                              "WEB": "www.radyo%d.example" % i, "SEHIR": "Şanlıurfa",
                              "DINLEMESAYISI": i, "YAYINTARZI": "Türk Halk Müziği",
                              "YAYINALANI": "Bölgesel", "FREKANS": "101.5",
                              "RADYOKODU": "r%d" % i}, ensure_ascii=False) + "\n")
PY
home="$work/home"
mkdir -p "$home"
# Some generated addresses are stored cut (a scrambled zero byte); no matter for timing.
"${MV_STARTUP_TOOL:-$build/src/tool/melodivanta-tool}" stations build "$work/stations.jsonl" -o "$home/melodivanta.lst" \
  2>/dev/null
printf '[Melodivanta]\nServiceHost=127.0.0.1:9\nAudioDevice=0\n' >"$home/melodivanta.ini"

export DISPLAY=":$((190 + RANDOM % 50))"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=dummy MELODIVANTA_HOME="$home"

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

times=()
rss=()
peaks=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$build/src/window/melodivanta" &
  pid=$!
  # The main window is the one with the program's class; Qt's hidden leader window shares its title.
  until window=$(xwininfo -root -tree 2>/dev/null | awk '/\("melodivanta" / {print $1; exit}') &&
    [ -n "$window" ] && xwininfo -id "$window" 2>/dev/null | grep -q IsViewable; do
    kill -0 "$pid" 2>/dev/null || { echo "the player ended before its window was shown" >&2; exit 1; }
  done
  end=$(date +%s%N)
  times+=($(((end - start) / 1000000)))
  sleep 1
  rss+=($(awk '/^VmRSS/ {print int($2 / 1024)}' "/proc/$pid/status"))
  peaks+=($(awk '/^VmHWM/ {print int($2 / 1024)}' "/proc/$pid/status"))
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
echo "cores: $(nproc)"
echo "start to window shown, $stations stations, median of $runs: $(printf '%s\n' "${times[@]}" | median) ms"
echo "RSS a second later: $(printf '%s\n' "${rss[@]}" | median) MB, peak $(printf '%s\n' "${peaks[@]}" | median) MB; catalogue file $(($(stat -c %s "$home/melodivanta.lst") / 1000000)) MB"
[ -x "$build/bench-window/region_rebuild" ] || exit 0
QT_QPA_PLATFORM=offscreen "$build/bench-window/region_rebuild" --benchmark_format=console 2>/dev/null |
  grep -E 'RegionRebuild.*_(median|mean)'
