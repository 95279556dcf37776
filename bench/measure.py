"""Times both passes on generated scores and prints the figures.

measure.py BUILD_DIR WORK_DIR BARS: scores of BARS and 10 x BARS bars on 1, 4
and 7 staves, each pass timed as the best of a few runs; korb also with --midi,
side by side.
"""
import os
import subprocess
import sys
import time

RUNS = 3


def best_time(cmd, cwd):
    best = None
    for _ in range(RUNS):
        start = time.perf_counter()
        done = subprocess.run(cmd, cwd=cwd, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        took = time.perf_counter() - start
        if done.returncode != 0:
            sys.exit(f"{' '.join(cmd)} in {cwd} ended with status {done.returncode}")
        best = took if best is None else min(best, took)
    return best


def measure(build, work, staves, bars):
    folder = os.path.join(work, f"s{staves}-{bars}")
    os.makedirs(folder)
    score = os.path.join(folder, "song.kor")
    with open(score, "w") as out:
        subprocess.run([os.path.join(work, "generate_score"), str(staves), str(bars)],
                       stdout=out, check=True)
    megabytes = os.path.getsize(score) / 1e6
    kora = best_time([os.path.join(build, "kora"), "song"], folder)
    korb = best_time([os.path.join(build, "korb")], folder)
    midi = best_time([os.path.join(build, "korb"), "--midi"], folder)
    return megabytes, kora, korb, midi


def main():
    build = os.path.abspath(sys.argv[1])
    work = sys.argv[2]
    small = int(sys.argv[3])
    print(f"{'staves':>6} {'bars':>7} {'MB':>6} | {'pass':4} {'seconds':>8} {'bars/s':>10} {'MB/s':>7}")
    ratios = []
    midi_ratios = []
    combined = None
    for staves in (1, 4, 7):
        times = {}
        for bars in (small, 10 * small):
            mb, kora, korb, midi = measure(build, work, staves, bars)
            times[bars] = (kora, korb)
            midi_ratios.append((staves, bars, midi / korb))
            for name, t in (("kora", kora), ("korb", korb), ("korb --midi", midi)):
                print(f"{staves:>6} {bars:>7} {mb:>6.2f} | {name:4} {t:>8.3f} {bars / t:>10.0f} {mb / t:>7.2f}")
            if staves == 4 and bars == 10 * small:
                combined = kora + korb
        (a1, b1), (a10, b10) = times[small], times[10 * small]
        ratios.append((staves, a10 / a1, b10 / b1))
    print()
    print(f"Time for {10 * small} bars over time for {small} bars (10 is linear):")
    for staves, ra, rb in ratios:
        print(f"  {staves} staves: kora {ra:5.1f}, korb {rb:5.1f}")
    print("korb --midi over korb:")
    for staves, bars, r in midi_ratios:
        print(f"  {staves} staves, {bars} bars: {r:5.2f}")
    if combined is not None:
        print(f"Both passes on {10 * small} bars, 4 staves: {combined:.3f} s")


main()
