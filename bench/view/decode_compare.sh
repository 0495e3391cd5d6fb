#!/usr/bin/env bash
# Whole-process figures of loading a 6000 x 4000 baseline JPEG and fitting it into 1920 x 1080 with
# the box filter, as the photo view does (photo-fit writing PPM), measured in one hyperfine run
# against two references:
#   - djpeg decoding the same file to /dev/null: photo-fit must stay within 1.2x of it;
#   - ImageMagick's convert -filter box -resize 1920x1080: photo-fit must be at least 2x faster.
# Also reports photo-fit's peak memory against the size of the photo's raster (at most 1.5x).
# Then photo-fit's own start in a second run, on a 16 x 16 JPEG where decoding costs next to
# nothing: into a 16 x 16 view it writes what djpeg writes (a 16 x 16 PPM to a file), and must stay
# within 2x of djpeg, so that the whole-process figures measure decoding rather than start-up; and,
# for scale, into the full screen a 6 MB PPM, beside dd writing as many bytes to a file in one write.
# The photo is made here from generated content (fractal plasma with fine noise, so that the
# entropy-coded data look like a photo's), never taken from elsewhere.
#
# usage: bench/view/decode_compare.sh [BUILD_DIR]     (default: build; RUNS=n sets the run count)
# Exits 1 when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
fit="$build/tools/photo-fit"
[[ -x "$fit" ]] || { echo "no $fit: cmake --build $build --target photo-fit" >&2; exit 2; }
for tool in hyperfine djpeg cjpeg python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool: scripts/install-deps.sh --test" >&2; exit 2; }
done
# ImageMagick's own program; Debian also installs it under this name, which no wrapper shadows.
convert=$(command -v convert-im6.q16 || command -v magick || command -v convert) ||
    { echo "missing ImageMagick: scripts/install-deps.sh --test" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$convert" -seed 7 -size 1500x1000 plasma:fractal -resize '6000x4000!' \
    -seed 7 -attenuate 0.4 +noise Gaussian "ppm:$work/photo.ppm"
cjpeg -quality 90 -baseline -outfile "$work/photo.jpg" "$work/photo.ppm"
rm "$work/photo.ppm"

# --background skips asking Qt's platform layer for the view's default colour; the figures are
# about loading and fitting, not about starting a GUI toolkit.
hyperfine -N --warmup 2 --runs "${RUNS:-15}" --export-json "$work/result.json" \
    -n photo-fit "$fit $work/photo.jpg 1920 1080 $work/fit.ppm --background F0F0F0" \
    -n djpeg "djpeg -outfile /dev/null $work/photo.jpg" \
    -n convert "$convert $work/photo.jpg -filter box -resize 1920x1080 $work/convert.ppm"

status=0
python3 - "$work/result.json" "$fit" "$work/photo.jpg" "$work/fit.ppm" <<'PY' || status=$?
import json, resource, subprocess, sys

results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
median = {name: results[name]["median"] for name in ("photo-fit", "djpeg", "convert")}
vs_djpeg = median["photo-fit"] / median["djpeg"]
vs_convert = median["convert"] / median["photo-fit"]

subprocess.run([sys.argv[2], sys.argv[3], "1920", "1080", sys.argv[4], "--background", "F0F0F0"],
               check=True)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024
raster = 6000 * 4000 * 4

print()
print("medians: photo-fit %.1f ms, djpeg %.1f ms, convert %.1f ms"
      % tuple(1000 * median[n] for n in ("photo-fit", "djpeg", "convert")))
rows = [
    ("photo-fit / djpeg", vs_djpeg, "<= 1.2", vs_djpeg <= 1.2),
    ("convert / photo-fit", vs_convert, ">= 2", vs_convert >= 2),
    ("photo-fit peak memory / raster", peak / raster, "<= 1.5", peak / raster <= 1.5),
]
for name, value, target, ok in rows:
    print("%-32s %6.2fx  (target %s)  %s" % (name, value, target, "ok" if ok else "MISSED"))
sys.exit(0 if all(ok for *_, ok in rows) else 1)
PY

# photo-fit's own start.
"$convert" -size 16x16 gradient:red-blue "ppm:$work/tiny.ppm"
cjpeg -outfile "$work/tiny.jpg" "$work/tiny.ppm"
full_bytes=$((1920 * 1080 * 3 + 17))  # "P6\n1920 1080\n255\n" and the pixels
hyperfine -N --warmup 5 --runs "$((${RUNS:-15} * 4))" --export-json "$work/start.json" \
    -n photo-fit-16 "$fit $work/tiny.jpg 16 16 $work/fit16.ppm --background F0F0F0" \
    -n djpeg-file "djpeg -outfile $work/djpeg.ppm $work/tiny.jpg" \
    -n photo-fit-full "$fit $work/tiny.jpg 1920 1080 $work/fit.ppm --background F0F0F0" \
    -n dd-full "dd if=/dev/zero of=$work/dd.ppm bs=$full_bytes count=1 status=none"
python3 - "$work/start.json" <<'PY' || status=1
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
median = {name: r["median"] for name, r in results.items()}
cpu = {name: r["user"] + r["system"] for name, r in results.items()}
print()
for name in results:
    print("%-15s median %6.2f ms, CPU %6.2f ms" % (name, 1000 * median[name], 1000 * cpu[name]))
start = median["photo-fit-16"] / median["djpeg-file"]
print("%-15s / %-11s %5.2fx (median), %5.2fx (CPU)  (target <= 2x)  %s"
      % ("photo-fit-16", "djpeg-file", start, cpu["photo-fit-16"] / cpu["djpeg-file"],
         "ok" if start <= 2 else "MISSED"))
print("%-15s / %-11s %5.2fx (median), %5.2fx (CPU)  for scale"
      % ("photo-fit-full", "dd-full", median["photo-fit-full"] / median["dd-full"],
         cpu["photo-fit-full"] / cpu["dd-full"]))
sys.exit(0 if start <= 2 else 1)
PY
exit "$status"
