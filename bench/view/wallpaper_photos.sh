#!/usr/bin/env bash
# Whole-process cost of real photographs: for each photo of a set taken from Debian's desktop
# wallpaper packages (mate-backgrounds and plasma-workspace-wallpapers: the JPEGs among them that
# are photographs, 1280 x 1024 to 5120 x 2880, baseline and progressive), photo-fit fitting it into
# 1920 x 1080 with the box filter writing PPM against djpeg decoding it to /dev/null, both in one
# hyperfine run. Prints each photo's size, both medians and their ratio, the ratio of the sums of
# the medians, and the geometric mean of the ratios over the set, which should stay within 1.2x.
# For scale, djpeg writing its PPM to a file as photo-fit does (djpeg-file) is measured too: on
# photos of a few megapixels, writing the output is a good part of either's time.
# The photos are fetched with apt-get download on first use and kept in
# ${XDG_CACHE_HOME:-~/.cache}/vantoro-bench/wallpapers, outside the repository.
#
# usage: bench/view/wallpaper_photos.sh [BUILD_DIR]     (default: build; RUNS=n sets the run count)
# Exits 1 when the geometric mean is over 1.2x.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
fit="$build/tools/photo-fit"
[[ -x "$fit" ]] || { echo "no $fit: cmake --build $build --target photo-fit" >&2; exit 2; }
for tool in hyperfine djpeg python3 apt-get dpkg; do
    command -v "$tool" >/dev/null || { echo "missing $tool: scripts/install-deps.sh --test" >&2; exit 2; }
done

photos=${XDG_CACHE_HOME:-$HOME/.cache}/vantoro-bench/wallpapers
if [[ ! -f "$photos/complete" ]]; then
    rm -rf "$photos" && mkdir -p "$photos/debs"
    (cd "$photos/debs" && apt-get download -q mate-backgrounds plasma-workspace-wallpapers)
    for deb in "$photos"/debs/*.deb; do dpkg -x "$deb" "$photos/tree"; done
    for name in Aqua Blinds Dune FreshFlower Garden GreenMeadow LadyBird RainDrops Storm TwoWings \
        Wood YellowFlower; do
        cp "$photos/tree/usr/share/backgrounds/mate/nature/$name.jpg" "$photos/mate-$name.jpg"
    done
    for name in BytheWater ColdRipple ColorfulCups DarkestHour EveningGlow FallenLeaf Grey Kite \
        OneStandsOut Path summer_1am Volna; do
        # one file a wallpaper; its other sizes are links to it
        find "$photos/tree/usr/share/wallpapers/$name/contents/images" -type f -name '*.jpg' \
            -exec cp {} "$photos/plasma-$name.jpg" \;
    done
    rm -rf "$photos/debs" "$photos/tree"
    touch "$photos/complete"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for photo in "$photos"/*.jpg; do
    name=$(basename "$photo" .jpg)
    hyperfine -N --style none --warmup 1 --runs "${RUNS:-5}" --export-json "$work/$name.json" \
        -n photo-fit "$fit $photo 1920 1080 $work/fit.ppm --background F0F0F0" \
        -n djpeg "djpeg -outfile /dev/null $photo" \
        -n djpeg-file "djpeg -outfile $work/djpeg.ppm $photo" >/dev/null 2>"$work/errors" ||
        { cat "$work/errors" >&2; exit 2; }
done

python3 - "$work" "$photos" <<'PY'
import glob, json, math, os, struct, sys

work, photos = sys.argv[1], sys.argv[2]

def size(path):
    """Width, height and mode from the JPEG's frame header."""
    data = open(path, "rb").read()
    at = 2
    while data[at] == 0xFF:
        marker, length = data[at + 1], struct.unpack(">H", data[at + 2:at + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            height, width = struct.unpack(">HH", data[at + 5:at + 9])
            return width, height, "progressive" if marker == 0xC2 else "baseline"
        at += 2 + length
    return 0, 0, "?"

print("%-26s %11s %12s %10s %12s %10s %7s %15s"
      % ("photo", "size", "mode", "bytes", "photo-fit ms", "djpeg ms", "ratio", "djpeg-file ms"))
ratios, fileRatios, totals = [], [], [0, 0]
for result in sorted(glob.glob(os.path.join(work, "*.json"))):
    name = os.path.basename(result)[:-5]
    median = {r["command"]: r["median"] for r in json.load(open(result))["results"]}
    path = os.path.join(photos, name + ".jpg")
    width, height, mode = size(path)
    ratio = median["photo-fit"] / median["djpeg"]
    ratios.append(ratio)
    fileRatios.append(median["photo-fit"] / median["djpeg-file"])
    totals[0] += median["photo-fit"]
    totals[1] += median["djpeg"]
    print("%-26s %11s %12s %10d %12.1f %10.1f %6.2fx %15.1f"
          % (name, "%dx%d" % (width, height), mode, os.path.getsize(path),
             1000 * median["photo-fit"], 1000 * median["djpeg"], ratio,
             1000 * median["djpeg-file"]))

mean = math.exp(sum(map(math.log, ratios)) / len(ratios))
fileMean = math.exp(sum(map(math.log, fileRatios)) / len(fileRatios))
print()
print("photo-fit / djpeg over the whole set, sum of the medians: %.2fx" % (totals[0] / totals[1]))
print("photo-fit / djpeg over %d photos, geometric mean of the ratios: %.2fx  (target <= 1.2)  %s"
      % (len(ratios), mean, "ok" if mean <= 1.2 else "MISSED"))
print("photo-fit / djpeg-file, geometric mean: %.2fx  (for scale)" % fileMean)
sys.exit(0 if mean <= 1.2 else 1)
PY
