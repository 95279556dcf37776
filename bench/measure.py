"""Times both passes on generated scores and prints the figures.

measure.py BUILD_DIR WORK_DIR BARS [BASELINE_DIR]: scores of BARS and 10 x BARS
bars on 1, 4 and 7 staves, each pass timed as the best of a few runs, with its
peak resident memory. With BASELINE_DIR, the programs there run on the same
scores, side by side, and the time ratio baseline / build is printed too.
"""
import os
import subprocess
import sys
import time

RUNS = 3


def run_once(cmd, cwd):
    """Seconds and peak resident megabytes of one run of cmd. The peak comes
    from /usr/bin/time, whose own small image is all the child starts from."""
    report = os.path.join(cwd, "peak.txt")
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + cmd, cwd=cwd,
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.STDOUT)
    took = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{' '.join(cmd)} in {cwd} ended with status {done.returncode}")
    with open(report) as f:
        kilobytes = int(f.read().split()[-1])
    return took, kilobytes / 1024.0


def best_run(cmd, cwd):
    runs = [run_once(cmd, cwd) for _ in range(RUNS)]
    return min(t for t, _ in runs), max(m for _, m in runs)


def passes(build, folder):
    """(seconds, megabytes) of kora and of korb in folder."""
    kora = best_run([os.path.join(build, "kora"), "song"], folder)
    korb = best_run([os.path.join(build, "korb")], folder)
    return kora, korb


def make_score(work, staves, bars):
    folder = os.path.join(work, f"s{staves}-{bars}")
    os.makedirs(folder)
    score = os.path.join(folder, "song.kor")
    with open(score, "w") as out:
        subprocess.run([os.path.join(work, "generate_score"), str(staves), str(bars)],
                       stdout=out, check=True)
    return folder, os.path.getsize(score) / 1e6


def main():
    build = os.path.abspath(sys.argv[1])
    work = sys.argv[2]
    small = int(sys.argv[3])
    baseline = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else None
    print(f"{'staves':>6} {'bars':>7} {'MB':>6} | {'pass':4} {'seconds':>8} {'bars/s':>10} "
          f"{'MB/s':>7} {'peak MB':>8}")
    growth = []
    sides = []
    combined = None
    for staves in (1, 4, 7):
        figures = {}
        for bars in (small, 10 * small):
            folder, mb = make_score(work, staves, bars)
            figures[bars] = passes(build, folder)
            for name, (t, peak) in zip(("kora", "korb"), figures[bars]):
                print(f"{staves:>6} {bars:>7} {mb:>6.2f} | {name:4} {t:>8.3f} {bars / t:>10.0f} "
                      f"{mb / t:>7.2f} {peak:>8.1f}")
            if staves == 4 and bars == 10 * small:
                combined = figures[bars][0][0] + figures[bars][1][0]
            if baseline:
                old = passes(baseline, folder)
                new_both = figures[bars][0][0] + figures[bars][1][0]
                sides.append((staves, bars, old[0][0] + old[1][0], new_both))
        small_run, large_run = figures[small], figures[10 * small]
        growth.append((staves, [large_run[i][k] / small_run[i][k] for i in (0, 1) for k in (0, 1)]))
    print()
    print(f"{10 * small} bars over {small} bars (10 is linear in time, 1 is flat in memory):")
    for staves, (at, am, bt, bm) in growth:
        print(f"  {staves} staves: kora time {at:5.1f} memory {am:4.2f}, korb time {bt:5.1f} memory {bm:4.2f}")
    if combined is not None:
        print(f"Both passes on {10 * small} bars, 4 staves: {combined:.3f} s")
    if sides:
        print()
        print("Both passes side by side with the baseline (baseline time over this build's):")
        for staves, bars, old, new in sides:
            print(f"  {staves} staves, {bars} bars: baseline {old:.3f} s, this build {new:.3f} s, "
                  f"ratio {old / new:4.2f}")


main()
