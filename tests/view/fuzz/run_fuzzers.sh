#!/usr/bin/env bash
# Builds the photo view's fuzz targets with clang (ASan, UBSan, libFuzzer) and runs each one for a
# while, starting from small seed files made here with ImageMagick (and the PNG suite when it sits
# beside the project). Inputs that crash are left in BUILD/fuzz-artifacts; keep each one as a test
# case.
#
# usage: tests/view/fuzz/run_fuzzers.sh [SECONDS_PER_TARGET] [BUILD_DIR] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/../../.."
seconds=${1:-180}
build=${2:-build-fuzz}
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(load bmp jpeg png gif tiff)

if ! command -v clang++ >/dev/null || ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
    echo "needs clang with libFuzzer: apt-get install clang libclang-rt-14-dev" >&2
    exit 2
fi
command -v convert >/dev/null || { echo "needs ImageMagick: scripts/install-deps.sh --test" >&2; exit 2; }

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTORO_FUZZ=ON -DVANTORO_SANITIZE=ON -DVANTORO_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

seeds="$build/fuzz-seeds"
if [[ ! -d "$seeds" ]]; then
    mkdir -p "$seeds"/{bmp,jpeg,png,gif,tiff}
    pattern=(-size 24x17 gradient:red-blue -swirl 90)
    convert "${pattern[@]}" "$seeds/jpeg/plain.jpg"
    convert "${pattern[@]}" -interlace JPEG "$seeds/jpeg/progressive.jpg"
    convert "${pattern[@]}" -colorspace Gray "$seeds/jpeg/grey.jpg"
    convert "${pattern[@]}" -colorspace CMYK "$seeds/jpeg/cmyk.jpg"
    convert "${pattern[@]}" -orient right-top "$seeds/jpeg/oriented.jpg"
    # Tall enough for a cut to leave rows that only the decoder's fill would make.
    convert -size 16x160 gradient:red-blue -swirl 90 "$seeds/jpeg/tall.jpg"
    convert -size 16x160 gradient:red-blue -swirl 90 -interlace JPEG "$seeds/jpeg/tall-progressive.jpg"
    head -c 400 "$seeds/jpeg/tall.jpg" > "$seeds/jpeg/tall-cut.jpg"
    convert "${pattern[@]}" "$seeds/png/rgb.png"
    convert "${pattern[@]}" -colors 16 "PNG8:$seeds/png/palette.png"
    convert "${pattern[@]}" -interlace PNG -alpha set "$seeds/png/rgba-interlaced.png"
    convert "${pattern[@]}" -colors 16 "$seeds/gif/plain.gif"
    convert "${pattern[@]}" -colors 16 -interlace GIF -transparent red "$seeds/gif/interlaced.gif"
    convert "${pattern[@]}" -compress None "$seeds/tiff/plain.tif"
    convert "${pattern[@]}" -compress None -orient left-bottom "$seeds/tiff/oriented.tif"
    convert "${pattern[@]}" -compress LZW "$seeds/tiff/lzw.tif"
    convert "${pattern[@]}" -compress Zip -define tiff:tile-geometry=16x16 "$seeds/tiff/tiles.tif"
    convert "${pattern[@]}" -colorspace Gray -depth 16 -compress RLE "$seeds/tiff/grey16.tif"
    convert "${pattern[@]}" -colors 16 "$seeds/tiff/palette.tif"
    convert "${pattern[@]}" -colorspace CMYK "$seeds/tiff/cmyk.tif"
    convert "${pattern[@]}" "BMP3:$seeds/bmp/rgb24.bmp"
    convert "${pattern[@]}" -colors 16 "BMP3:$seeds/bmp/palette.bmp"
    convert "${pattern[@]}" -alpha set "BMP:$seeds/bmp/rgba.bmp"
    suite=../shared/corpora/pngsuite/png
    [[ -d "$suite" ]] && cp "$suite"/*.png "$seeds/png/"
    # The load target's first byte picks the file's extension (see decoder_fuzzer.cpp).
    mkdir -p "$seeds/load"
    declare -A pick=([jpeg]=0 [png]=2 [gif]=3 [tiff]=4 [bmp]=6)
    for format in "${!pick[@]}"; do
        for file in "$seeds/$format"/*; do
            { printf "\\x$(printf %02x "${pick[$format]}")"; cat "$file"; } \
                >"$seeds/load/$format-$(basename "$file")"
        done
    done
fi

artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
for target in "${targets[@]}"; do
    corpus="$build/fuzz-corpus/$target"
    mkdir -p "$corpus"
    echo "== fuzz_$target for ${seconds}s"
    # A photo may legitimately take gigabytes, and a tiny file can claim such a size, so inputs
    # over the memory or time limit are recorded (oom-*, timeout-*) without ending the run; look
    # at each of them, and at every crash-* or leak-*, before keeping it as a test case.
    "$build/tests/view/fuzz/fuzz_$target" "$corpus" "$seeds/$target" \
        -fork=1 -ignore_ooms=1 -ignore_timeouts=1 -ignore_crashes=1 \
        -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
        -artifact_prefix="$artifacts/$target-" >"$build/fuzz-$target.log" 2>&1 || true
    grep -E "^#[0-9]+: cov|DONE|crash|leak|oom|timeout" "$build/fuzz-$target.log" | tail -n 3
done
ls -l "$artifacts"
