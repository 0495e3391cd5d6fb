#!/usr/bin/env bash
# photo-fit's own start, whole process, on a 16 x 16 JPEG where decoding costs next to nothing,
# measured in one hyperfine run against djpeg on the same file:
#   - fitted into a 16 x 16 view, photo-fit writes what djpeg writes (a 16 x 16 PPM to a file): the
#     ratio is what starting and writing cost over djpeg's;
#   - fitted into a full screen of 1920 x 1080 (as bench/view/lying_files.sh fits), photo-fit
#     writes a 6 MB PPM; dd writing as many bytes to a file in one write shows what the output
#     alone costs there.
# No target is checked: the figures are for reading beside the whole-process ones of
# decode_compare.sh, lying_files.sh and wallpaper_photos.sh, which they bound from below.
#
# usage: bench/view/start_compare.sh [BUILD_DIR]     (default: build; RUNS=n sets the run count)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
fit="$build/tools/photo-fit"
[[ -x "$fit" ]] || { echo "no $fit: cmake --build $build --target photo-fit" >&2; exit 2; }
for tool in hyperfine djpeg cjpeg python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool: scripts/install-deps.sh --test" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/tiny.ppm" <<'PY'
import sys
pixels = bytes((x * 16, y * 16, (x ^ y) * 16) [c] for y in range(16) for x in range(16) for c in range(3))
open(sys.argv[1], "wb").write(b"P6\n16 16\n255\n" + pixels)
PY
cjpeg -outfile "$work/tiny.jpg" "$work/tiny.ppm"
full_bytes=$((1920 * 1080 * 3 + 17))  # "P6\n1920 1080\n255\n" and the pixels

hyperfine -N --warmup 5 --runs "${RUNS:-60}" --export-json "$work/result.json" \
    -n photo-fit-16 "$fit $work/tiny.jpg 16 16 $work/fit16.ppm --background F0F0F0" \
    -n djpeg-file "djpeg -outfile $work/djpeg.ppm $work/tiny.jpg" \
    -n photo-fit-full "$fit $work/tiny.jpg 1920 1080 $work/fit.ppm --background F0F0F0" \
    -n dd-full "dd if=/dev/zero of=$work/dd.ppm bs=$full_bytes count=1 status=none"

python3 - "$work/result.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
median = {name: r["median"] for name, r in results.items()}
cpu = {name: r["user"] + r["system"] for name, r in results.items()}
print()
for name in ("photo-fit-16", "djpeg-file", "photo-fit-full", "dd-full"):
    print("%-15s median %6.2f ms, CPU %6.2f ms" % (name, 1000 * median[name], 1000 * cpu[name]))
for a, b in (("photo-fit-16", "djpeg-file"), ("photo-fit-full", "dd-full")):
    print("%-15s / %-11s %5.2fx (median), %5.2fx (CPU)"
          % (a, b, median[a] / median[b], cpu[a] / cpu[b]))
PY
