#!/bin/sh
# Our renderer against Mesa's software OpenGL (llvmpipe) on the same scene, in
# one run: rounds of the peer with one, eight and the default number of
# rasterizer threads and of ours pinned to one core, the median of each, the
# ratios, and whether both pictures cover the same pixels (exit 1 if not).
# Usage: compare_with_peer.sh BUILD_DIR   (RUNS=5 rounds, CORE=2 the core)
set -eu
build=${1:-build/bench}
runs=${RUNS:-5}
core=${CORE:-2}
here=$(cd "$(dirname "$0")" && pwd)
out=$build/peer
bench=$build/bench/vdv_bench
mkdir -p "$out"
rm -f "$out"/*.times

pin=""
if command -v taskset >/dev/null 2>&1; then pin="taskset -c $core"; else echo "taskset not found: runs are not pinned"; fi

peer=""
if printf '#include <GL/osmesa.h>\n' | cc -E - >/dev/null 2>&1; then
  cc -O2 "$here/osmesa_scene.c" -o "$out/osmesa_scene" -lOSMesa -lm
  peer=$out/osmesa_scene
else
  echo "GL/osmesa.h not found: the peer needs libosmesa6-dev (apt-get install libosmesa6-dev); skipping the peer."
fi

# The median_ms=... figure of a run's output, added to a list.
keep() { sed -n 's/.*median_ms=\([0-9.]*\).*/\1/p' | head -n 1 >>"$out/$1.times"; }
median() { sort -n "$out/$1.times" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

status=0
i=0
while [ "$i" -lt "$runs" ]; do
  i=$((i + 1))
  if [ -n "$peer" ]; then
    LP_NUM_THREADS=1 "$peer" 200 "$out/peer_scene.rgb565" | tee "$out/last_peer.txt" | keep llvmpipe1
    LP_NUM_THREADS=1 $pin "$peer" 200 | keep llvmpipe1_pinned
    LP_NUM_THREADS=8 "$peer" 200 | keep llvmpipe8
    env -u LP_NUM_THREADS "$peer" 200 | keep llvmpipe_default
    picture=$out/peer_scene.rgb565
  else
    picture=""
  fi
  VDV_BACKEND=headless VDV_PEER_PICTURE="$picture" $pin "$bench" --benchmark_filter='^BM_PeerScene/' \
    >"$out/last_ours.txt" 2>&1 || status=1
  grep '^peer_scene ours' "$out/last_ours.txt" | keep ours
  grep -q 'Failure' "$out/last_ours.txt" && status=1
done

echo "Scene of bench/peer/osmesa_scene.c, 640x480 RGB565, median frame time over $runs rounds of 200 frames:"
ours=$(median ours)
echo "  ours, one core (${pin:-unpinned}):       $ours ms"
if [ -n "$peer" ]; then
  sed -n 's/^renderer=\([^ ]* ([^)]*)\).*/  peer renderer: \1/p' "$out/last_peer.txt"
  l1=$(median llvmpipe1) l1p=$(median llvmpipe1_pinned) l8=$(median llvmpipe8) ld=$(median llvmpipe_default)
  echo "  llvmpipe, 1 thread:                  $l1 ms"
  echo "  llvmpipe, 1 thread on the same core: $l1p ms"
  echo "  llvmpipe, 8 threads:                 $l8 ms"
  echo "  llvmpipe, default threads ($(nproc) cores): $ld ms"
  awk -v o="$ours" -v a="$l1" -v ap="$l1p" -v b="$l8" -v d="$ld" 'BEGIN {
    printf "  ours / llvmpipe 1 thread:  %.3f (goal under 0.3: %s)\n", o / a, o / a < 0.3 ? "met" : "not met"
    printf "  ours / llvmpipe 1 thread on the same core: %.3f\n", o / ap
    printf "  ours / llvmpipe 8 threads: %.3f (goal under 1: %s)\n", o / b, o / b < 1 ? "met" : "not met"
    printf "  ours / llvmpipe default:   %.3f\n", o / d }'
fi
grep '^peer_scene coverage' "$out/last_ours.txt" || true
grep -A 2 'Failure' "$out/last_ours.txt" || true
[ -n "$peer" ] && echo "  pictures: $out/peer_scene_ours.bmp, $out/peer_scene_llvmpipe.bmp"
exit "$status"
