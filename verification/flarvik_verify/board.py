"""Board files read for the checks: cells, exits and walking distances."""

import heapq
import math

SQRT2 = math.sqrt(2.0)


class Board:
    def __init__(self, path):
        with open(path, "rb") as source:
            lines = source.read().decode("latin-1").replace("\r\n", "\n").split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        self.path = path
        self.rows = len(lines)
        self.cols = len(lines[0])
        self.cells = [line[: self.cols] for line in lines]

    def wall(self, x, y):
        return self.cells[y][x] == "1"

    def inside(self, x, y):
        return 0 <= x < self.cols and 0 <= y < self.rows

    def on_frame(self, x, y):
        return x in (0, self.cols - 1) or y in (0, self.rows - 1)

    def people(self):
        return [(x, y) for y in range(self.rows) for x in range(self.cols)
                if self.cells[y][x] in "34" and not self.on_frame(x, y)]

    def fire(self):
        return [(x, y) for y in range(self.rows) for x in range(self.cols) if self.cells[y][x] in "24"]

    def exit_cells(self):
        return [(x, y) for y in range(self.rows) for x in range(self.cols)
                if self.on_frame(x, y) and not self.wall(x, y)]

    def exits(self):
        """The exits as the study folder names them: [(column, [cells])] in its order."""
        w, h = self.cols, self.rows
        walk = [("top", (x, 0), x + 1) for x in range(w)]
        walk += [("right", (w - 1, y), y + 1) for y in range(1, h)]
        walk += [("bottom", (x, h - 1), x + 1) for x in range(w - 2, -1, -1)]
        walk += [("left", (0, y), y + 1) for y in range(h - 2, 0, -1)]
        runs = []
        for side, cell, position in walk:
            if self.wall(*cell):
                continue
            last = runs[-1] if runs else None
            if last and last[0] == side and abs(last[-1][1] - position) == 1:
                last.append((cell, position))
            else:
                runs.append([side, (cell, position)])
        result = []
        for run in runs:
            side, members = run[0], run[1:]
            positions = sorted(p for _, p in members)
            name = f"{side}_{positions[0]}" if len(positions) == 1 else f"{side}_{positions[0]}_{positions[-1]}"
            result.append(("exit_" + name, [c for c, _ in members]))
        return result

    def steps(self, x, y):
        """Allowed steps from (x, y): no wall, no diagonal past a wall's corner."""
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if dx == 0 and dy == 0:
                    continue
                nx, ny = x + dx, y + dy
                if not self.inside(nx, ny) or self.wall(nx, ny):
                    continue
                if dx and dy and (self.wall(x + dx, y) or self.wall(x, y + dy)):
                    continue
                yield nx, ny, (SQRT2 if dx and dy else 1.0)

    def distances(self, targets=None):
        """Walking distance in cells (a diagonal step 1.41) from every open cell
        to the nearest of targets (default: every exit); None where unreached."""
        dist = [[None] * self.cols for _ in range(self.rows)]
        heap = []
        for x, y in targets if targets is not None else self.exit_cells():
            dist[y][x] = 0.0
            heap.append((0.0, x, y))
        heapq.heapify(heap)
        while heap:
            d, x, y = heapq.heappop(heap)
            if d > dist[y][x]:
                continue
            for nx, ny, cost in self.steps(x, y):
                nd = d + cost
                if dist[ny][nx] is None or nd < dist[ny][nx] - 1e-12:
                    dist[ny][nx] = nd
                    heapq.heappush(heap, (nd, nx, ny))
        return dist

    def sealed_cells(self):
        """Open cells from which no exit can be reached without passing between
        two walls that touch at a corner."""
        dist = self.distances()
        return [(x, y) for y in range(self.rows) for x in range(self.cols)
                if not self.wall(x, y) and dist[y][x] is None]
