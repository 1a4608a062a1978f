#!/usr/bin/env python3
"""Soaks the game: each scene played headless for a long time with seeded random taps, presses, drags
and paths, every frame drawn, and a report of how memory, objects and frame cost moved.

    tests/soak/soak.py --app BUILD/app/little-helpers --out DIR [--minutes 10] [--seed 1] [--parallel 4] [RUN...]

A run is a scene of assets/scenes (started with --scene), or "celebration": the living room played to
its end by tests/playthrough/scripts/keting_playthrough.json, then random input from there. All runs by
default. Minutes are game minutes at 60 frames a second. Each run writes DIR/RUN/: script.json (the
random script), stats.jsonl (the runner's --frame-stats, one line per 600 frames), dump.json and
output.txt. The report shows, per run and per scene it went through, the figures of its first and last
10-second window, and the heap's growth over the run after its first minute. Exits 1 when a run failed
or a sanitizer spoke.
"""
import argparse
import concurrent.futures
import json
import os
import random
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
WIDTH, HEIGHT = 1280, 720  # the headless screen, in pixels, origin bottom-left
FPS = 60
CELEBRATION = "celebration"
LIVING_ROOM = "清洁客厅"


def runs_available():
    return sorted(p.stem for p in (ROOT / "assets" / "scenes").glob("*.json")) + [CELEBRATION]


def point(rng):
    return {"screen": [round(rng.uniform(0, WIDTH), 1), round(rng.uniform(0, HEIGHT), 1)]}


def random_steps(rng, seconds):
    """Steps of random input lasting at least `seconds` of game time."""
    steps, total = [], 0.0
    while total < seconds:
        kind = rng.choices(["tap", "press", "drag", "path", "wait"], weights=[35, 10, 25, 20, 10])[0]
        if kind == "tap":
            steps.append({"tap": point(rng)})
            total += 2 / FPS
        elif kind == "press":
            s = round(rng.uniform(0.2, 1.5), 2)
            steps.append({"press": point(rng), "seconds": s})
            total += s
        elif kind == "drag":
            s = round(rng.uniform(0.1, 1.5), 2)
            steps.append({"drag": {"from": point(rng), "to": point(rng), "seconds": s}})
            total += s
        elif kind == "path":
            s = round(rng.uniform(0.3, 3.0), 2)
            steps.append({"path": [point(rng) for _ in range(rng.randint(3, 8))], "seconds": s})
            total += s
        else:
            s = round(rng.uniform(0.05, 1.0), 2)
            steps.append({"wait": s})
            total += s
    return steps


def script_for(run, minutes, seed):
    rng = random.Random(f"{seed}:{run}")
    steps = []
    if run == CELEBRATION:
        played = json.loads((ROOT / "tests/playthrough/scripts/keting_playthrough.json").read_text())
        steps += [s for s in played if "screenshot" not in s]
    return steps + random_steps(rng, minutes * 60)


def soak(app, out, run, minutes, seed):
    folder = out / run
    folder.mkdir(parents=True, exist_ok=True)
    for old in ("stats.jsonl", "dump.json", "output.txt"):
        (folder / old).unlink(missing_ok=True)
    (folder / "script.json").write_text(json.dumps(script_for(run, minutes, seed), ensure_ascii=False, indent=0))
    scene = LIVING_ROOM if run == CELEBRATION else run
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy",
               ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1",
               LSAN_OPTIONS=f"suppressions={ROOT / 'tests/lsan.supp'}:print_suppressions=0",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    cmd = [str(app), "--headless", "--draw-every-frame", "--scene", scene, "--seed", str(seed),
           "--data-dir", str(folder / "data"), "--script", str(folder / "script.json"),
           "--frame-stats", str(folder / "stats.jsonl"), "--dump-state", str(folder / "dump.json")]
    started = time.monotonic()
    with open(folder / "output.txt", "w") as log:
        code = subprocess.call(cmd, stdout=log, stderr=subprocess.STDOUT, env=env)
    return {"run": run, "code": code, "wall": time.monotonic() - started, "folder": folder}


def windows(folder):
    lines = []
    stats = folder / "stats.jsonl"
    if stats.exists():
        for text in stats.read_text().splitlines():
            try:
                lines.append(json.loads(text))
            except json.JSONDecodeError:
                pass
    return lines


def segments(ws):
    """Consecutive windows of one scene: [(scene, [windows])]."""
    out = []
    for w in ws:
        if out and out[-1][0] == w["scene"]:
            out[-1][1].append(w)
        else:
            out.append((w["scene"], [w]))
    return out


def mb(b):
    return b / (1024 * 1024)


def describe(w):
    return (f"t={w['time']:7.0f}s objects={w['objects']:5d} frame={w['frame_ms_mean']:6.2f}ms "
            f"(max {w['frame_ms_max']:6.1f}) heap={mb(w['heap_bytes']):7.1f}MB rss={w['rss_kib'] / 1024:7.1f}MB")


def slope_per_minute(ws, key):
    """Least-squares growth of key per game minute over the windows (0 for fewer than 2)."""
    if len(ws) < 2:
        return 0.0
    xs = [w["time"] / 60 for w in ws]
    ys = [w[key] for w in ws]
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    den = sum((x - mx) ** 2 for x in xs)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / den if den else 0.0


def report(result):
    folder, ws = result["folder"], windows(result["folder"])
    text = (folder / "output.txt").read_text(errors="replace") if (folder / "output.txt").exists() else ""
    sanitizer = [l for l in text.splitlines() if "ERROR: AddressSanitizer" in l or "ERROR: LeakSanitizer" in l
                 or "runtime error:" in l]
    ok = result["code"] == 0 and not sanitizer
    print(f"== {result['run']}: exit {result['code']}, {len(ws)} windows, "
          f"{(ws[-1]['time'] / 60 if ws else 0):.1f} game minutes in {result['wall'] / 60:.1f} wall minutes, "
          f"peak rss {(max((w['peak_rss_kib'] for w in ws), default=0)) / 1024:.1f} MB")
    for line in sanitizer[:5]:
        print("   sanitizer:", line)
    for scene, seg in segments(ws):
        print(f"   {scene}: {len(seg)} windows")
        print("     start", describe(seg[0]))
        print("     end  ", describe(seg[-1]))
    settled = [w for w in ws if w["time"] >= 60] or ws
    if settled:
        first, last = settled[0], settled[-1]
        print(f"   after the first minute: heap {mb(first['heap_bytes']):.1f} -> {mb(last['heap_bytes']):.1f} MB "
              f"({mb(slope_per_minute(settled, 'heap_bytes')):+.3f} MB/min), objects {first['objects']} -> "
              f"{last['objects']} ({slope_per_minute(settled, 'objects'):+.2f}/min), frame "
              f"{first['frame_ms_mean']:.2f} -> {last['frame_ms_mean']:.2f} ms "
              f"({slope_per_minute(settled, 'frame_ms_mean'):+.4f} ms/min)")
    return ok


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--app", required=True, type=Path)
    p.add_argument("--out", required=True, type=Path)
    p.add_argument("--minutes", type=float, default=10)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--parallel", type=int, default=1)
    p.add_argument("runs", nargs="*")
    a = p.parse_args()
    runs = a.runs or runs_available()
    unknown = [r for r in runs if r not in runs_available()]
    if unknown:
        sys.exit(f"unknown runs {unknown}; known: {runs_available()}")
    a.out.mkdir(parents=True, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.parallel)) as pool:
        results = list(pool.map(lambda r: soak(a.app.resolve(), a.out.resolve(), r, a.minutes, a.seed), runs))
    ok = all([report(r) for r in results])
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
