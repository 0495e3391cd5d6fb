#!/usr/bin/env bash
# Whole-process cost of photo files that claim far more than they hold (written by the lying_photos
# generator: JPEGs patched to huge sizes or cut short, a PNG whose text chunk claims 2 GB, GIFs
# whose screen or image is far larger than their data, run-length bitmaps that skip nearly every
# row, TIFFs of almost 2 GB claiming more than any photo may take, photos with large colour
# profiles), against a reference decoder of the same file in the same run: djpeg -outfile /dev/null
# for JPEGs, pngtopnm, giftopnm and bmptopnm for PNG, GIF and BMP.
# For each file photo-fit fits it into a full screen of 1920 x 1080 and into the main window's
# 317 x 317 preview, writing PPM, and at each size it must either
#   - refuse at once: exit with an error within 0.2 s, or
#   - finish within 2x the reference's time plus 0.3 s, whole process against whole process;
# and in both cases peak memory at most 300 MB above the reference's peak.
# Files without a fair reference must be refused at once: the PNG text chunk claiming 2 GB
# (libpng's defaults read all of it: Debian's pngtopnm takes seconds and gigabytes) and the huge
# TIFFs (tifftopnm reads them for minutes and gigabytes).
# bmptopnm does not follow the deltas of a run-length bitmap and stops at the first: the skipping
# bitmaps are held to what it costs to start and read the header, which is what they hold.
# A photo with a large colour profile is held to photo-fit on the same photo without a profile.
# A genuine 6000 x 4000 photo is a row too: its ratio is what loading a real photo costs.
#
# Each process gets 120 s (TIMEOUT=s), then is killed and the row is missed. Runs are the median
# of 3, or a single run when either side takes over a second.
#
# usage: bench/view/lying_files.sh [BUILD_DIR]     (default: build; ONLY=glob picks files)
# Exits 1 when a file misses.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
fit="$build/tools/photo-fit"
generator="$build/bench/view/lying_photos/lying_photos"
for program in "$fit" "$generator"; do
    [[ -x "$program" ]] ||
        { echo "no $program: cmake --build $build --target photo-fit lying_photos" >&2; exit 2; }
done
for tool in djpeg pngtopnm giftopnm bmptopnm python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing $tool: scripts/install-deps.sh --test" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generator" "$work/files"

python3 - "$fit" "$work" "${ONLY:-*}" "${TIMEOUT:-120}" <<'PY'
import fnmatch, os, signal, statistics, subprocess, sys, threading, time

fit, work, only, timeout = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
files = os.path.join(work, "files")

def run(command):
    """Wall time (None on timeout), peak RSS in bytes and exit status of one process. GNU time
    reports the peak: the child of a fork of this script would count the script's own memory."""
    peak_file = os.path.join(work, "peak")
    start = time.monotonic()
    process = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", peak_file] + command,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    # A wait with a timeout polls at growing intervals, which would round short runs up to tens of
    # milliseconds: the wait blocks, and a timer kills the process group when the time is up.
    killed = []
    def kill():
        killed.append(True)
        os.killpg(process.pid, signal.SIGKILL)
    timer = threading.Timer(timeout, kill)
    timer.start()
    status = process.wait()
    elapsed = time.monotonic() - start
    timer.cancel()
    if killed:
        return None, 0, None
    with open(peak_file) as lines:  # "Command exited with non-zero status n" comes first then
        peak = int(lines.read().split()[-1]) * 1024
    return elapsed, peak, status

VIEWS = [("1920", "1080"), ("317", "317")]  # full screen, the preview

def photo_fit(path, view=VIEWS[0]):
    return [fit, path, *view, os.path.join(work, "fit.ppm"), "--background", "F0F0F0"]

def reference(name, view):
    """The command a file is measured against, or None when it must be refused at once."""
    path = os.path.join(files, name)
    if "-profile-" in name:  # the same photo without its profile
        twin = name.split("-profile-")[0] + "-no-profile" + os.path.splitext(name)[1]
        return photo_fit(os.path.join(files, twin), view)
    if fnmatch.fnmatch(name, "png-*-claims-*") or name.endswith(".tif"): return None
    if name.endswith(".jpg"): return ["djpeg", "-outfile", "/dev/null", path]
    if name.endswith(".png"): return ["pngtopnm", path]
    if name.endswith(".gif"): return ["giftopnm", path]
    if name.endswith(".bmp"): return ["bmptopnm", path]

def measure(commands):
    """Median times and peaks of each command, alternating runs; one round when any is slow."""
    runs = [[run(c)] for c in commands]
    if all(r[0][0] is not None and r[0][0] < 1 for r in runs):
        for _ in range(2):
            for r, c in zip(runs, commands): r.append(run(c))
    result = []
    for r in runs:
        times = [t for t, _, _ in r]
        median = None if None in times else statistics.median(times)
        result.append((median, max(m for _, m, _ in r), r[0][2]))
    return result

tiny = "baseline-16x16-420-whole.jpg"
run(photo_fit(os.path.join(files, tiny)))  # the first run also reads the libraries from disk
MB = 1 << 20
print("%-58s %9s %9s %5s %8s %8s %7s %8s %8s  %s"
      % ("file", "bytes", "view", "exit", "fit s", "ref s", "ratio", "fit MB", "ref MB", "verdict"))
missed = []
for name, view in ((n, v) for n in sorted(os.listdir(files)) for v in VIEWS):
    if name == tiny or not fnmatch.fnmatch(name, only): continue
    path = os.path.join(files, name)
    ref = reference(name, view)
    commands = [photo_fit(path, view)] + ([ref] if ref else [])
    (fit_time, fit_peak, status), *rest = measure(commands)
    ref_time, ref_peak, _ = rest[0] if rest else (None, 0, None)

    memory_ok = fit_peak <= ref_peak + 300 * MB
    refused = fit_time is not None and status != 0 and fit_time <= 0.2
    in_time = fit_time is not None and ref_time is not None and fit_time <= 2 * ref_time + 0.3
    if fit_time is None: verdict = "MISSED (timeout)"
    elif not (refused or in_time): verdict = "MISSED (time)"
    elif not memory_ok: verdict = "MISSED (memory)"
    else: verdict = "ok (refused at once)" if refused else "ok"
    if verdict.startswith("MISSED"): missed.append("%s at %s x %s" % (name, *view))

    show = lambda t: ">%.0f" % timeout if t is None else "%.3f" % t
    ratio = "%.2fx" % (fit_time / ref_time) if fit_time and ref_time else "-"
    print("%-58s %9d %9s %5s %8s %8s %7s %8.0f %8s  %s"
          % (name, os.path.getsize(path), "x".join(view), "kill" if fit_time is None else status,
             show(fit_time), show(ref_time) if ref else "-", ratio, fit_peak / MB,
             "%.0f" % (ref_peak / MB) if ref else "-", verdict), flush=True)

print()
print("%d of the fits missed: %s" % (len(missed), ", ".join(missed)) if missed else "all files ok")
sys.exit(1 if missed else 0)
PY
