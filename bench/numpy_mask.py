"""numpy's float64 mask of the main window's default condition on the 400 x 400 picture's grid,
the yardstick of BM_PascalFill_Default: prints one time in seconds per repetition."""
import sys
import time

import numpy as np

size = int(sys.argv[1]) if len(sys.argv) > 1 else 400
repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 200
origin = size // 2
k = origin / 5.0  # pixels a unit at the default range -5..5
xs = (np.arange(size, dtype=np.float64) - origin) / k
ys = (origin - np.arange(size, dtype=np.float64)) / k
x, y = np.meshgrid(xs, ys)


def mask():
    return ((x < 0) & (y <= 2 - x * x) & (y >= x)) | (
        (x >= 0) & (y >= 0) & (y <= 2 - x * x) & (x < 0.5 - y))


for _ in range(20):
    mask()
for _ in range(repetitions):
    start = time.perf_counter()
    mask()
    print(time.perf_counter() - start)
