#!/usr/bin/env python3
"""What Orca went through for a run of one key (its debug log, as the hear tool keeps it):
   orca_figures.py ORCA_DEBUG_LOG KEY COUNT LAST_ROW_TEXT
The run is the last COUNT presses of KEY in the log. Prints the events Orca took from the
program per press (by type), the seconds it spent on them, and the seconds from the last
press until Orca spoke LAST_ROW_TEXT (the row the run ends on), or that it never did."""
import re
import sys

log, key, count, last_row = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
lines = open(log, errors="replace").read().split("\n")

# Each press: its X server time (ms, when the key was made) and the wall clock when Orca took it.
presses = []
for i, l in enumerate(lines):
    if l.startswith("KEYBOARD_EVENT:") and "type=ATSPI_KEY_PRESSED_EVENT" in l:
        block = "\n".join(lines[i:i + 12])
        if f"event_string=({key})" not in block:
            continue
        x = int(re.search(r"timestamp=(\d+)", block).group(1))
        wall = float(re.search(r"time=([\d.]+)", block).group(1))
        presses.append((x, wall, i))
if len(presses) < count:
    sys.exit(f"orca_figures: {len(presses)} presses of {key} in the log, {count} asked for")
run = presses[-count:]
# Orca was idle before the run: it took the first press as it was made. The last press was
# made (X time) that much later.
first_x, first_wall, first_line = run[0]
last_made = first_wall + (run[-1][0] - first_x) / 1000.0

def wall(l):
    m = re.match(r"(\d\d):(\d\d):(\d\d\.\d+) - ", l)
    return int(m.group(1)) * 3600 + int(m.group(2)) * 60 + float(m.group(3)) if m else None

# The log's clock is the local time of day; the presses' is the epoch.
import time
lt = time.localtime(first_wall)
day_start = first_wall - (lt.tm_hour * 3600 + lt.tm_min * 60 + lt.tm_sec + (first_wall % 1))

# Everything Orca took from the first press until it spoke the last row (or, never spoken,
# until the next key of another kind).
types = {}
processing = 0.0
heard_at = None
for i, l in enumerate(lines[first_line:], first_line):
    if l.startswith("KEYBOARD_EVENT:") and i > run[-1][2] and f"event_string=({key})" not in "\n".join(lines[i:i + 12]):
        break
    m = re.search(r"EVENT MANAGER: (\S+) for \[", l)
    if m:
        types[m.group(1)] = types.get(m.group(1), 0) + 1
    m = re.match(r"(?:\d\d:\d\d:\d\d\.\d+ - )?TOTAL PROCESSING TIME: ([\d.]+)", l)
    if m:
        processing += float(m.group(1))
    if "SPEECH OUTPUT:" in l and last_row in l:
        heard_at = day_start + wall(l)
        break

total = sum(types.values())
print(f"presses of {key}: {count}, over {run[-1][0] - first_x} ms")
print(f"events taken from the program per press: {total / count:.2f} ("
      + ", ".join(f"{n / count:.2f} {t}" for t, n in sorted(types.items(), key=lambda x: -x[1])) + ")")
print(f"Orca's processing time from the first press until then: {processing:.1f} s")
if heard_at is None:
    print(f"the last row ({last_row}) was never spoken")
else:
    print(f"seconds from the last press until the last row ({last_row}) was spoken: {heard_at - last_made:.1f}")
