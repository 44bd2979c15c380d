"""Small SVG charts drawn by hand: lines over time, points, bars and board maps."""

import math
from html import escape

COLORS = ["#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b", "#17becf", "#7f7f7f"]
MODEL_COLORS = ["#000000", "#e377c2", "#bcbd22", "#17becf"]  # the model's layers on a chart with experiments
WIDTH, HEIGHT = 520, 300
LEFT, RIGHT, TOP, BOTTOM = 60, 20, 20, 62


def nice_ticks(low, high, count=5):
    if high <= low:
        high = low + 1
    raw = (high - low) / count
    power = 10 ** math.floor(math.log10(raw))
    step = next(m * power for m in (1, 2, 2.5, 5, 10) if m * power >= raw)
    first = math.floor(low / step) * step
    ticks = [first]
    while ticks[-1] < high - step * 1e-9:
        ticks.append(first + len(ticks) * step)
    if len(ticks) == 1:
        ticks.append(first + step)
    return ticks


def label_number(value):
    text = f"{value:.6g}"
    return text.replace(".", ",")


class Axes:
    def __init__(self, xs, ys, x_label, y_label, y_zero=True):
        xs = [x for x in xs if x is not None] or [0, 1]
        ys = [y for y in ys if y is not None] or [0, 1]
        self.xticks = nice_ticks(min(0, min(xs)), max(xs))
        low = min(0, min(ys)) if y_zero else min(ys)
        self.yticks = nice_ticks(low, max(ys) if max(ys) > low else low + 1)
        self.x0, self.x1 = self.xticks[0], self.xticks[-1]
        self.y0, self.y1 = self.yticks[0], self.yticks[-1]
        self.x_label, self.y_label = x_label, y_label

    def px(self, x):
        return LEFT + (x - self.x0) / (self.x1 - self.x0) * (WIDTH - LEFT - RIGHT)

    def py(self, y):
        return HEIGHT - BOTTOM - (y - self.y0) / (self.y1 - self.y0) * (HEIGHT - TOP - BOTTOM)

    def frame(self, x_ticks=True):
        parts = []
        for t in self.yticks:
            y = self.py(t)
            parts.append(f'<line x1="{LEFT}" y1="{y:.1f}" x2="{WIDTH - RIGHT}" y2="{y:.1f}" class="grid"/>')
            parts.append(f'<text x="{LEFT - 6}" y="{y + 4:.1f}" text-anchor="end">{label_number(t)}</text>')
        for t in self.xticks if x_ticks else []:
            x = self.px(t)
            parts.append(f'<line x1="{x:.1f}" y1="{TOP}" x2="{x:.1f}" y2="{HEIGHT - BOTTOM}" class="grid"/>')
            parts.append(f'<text x="{x:.1f}" y="{HEIGHT - BOTTOM + 16}" text-anchor="middle">{label_number(t)}</text>')
        parts.append(f'<rect x="{LEFT}" y="{TOP}" width="{WIDTH - LEFT - RIGHT}" height="{HEIGHT - TOP - BOTTOM}" class="box"/>')
        parts.append(f'<text x="{(LEFT + WIDTH - RIGHT) / 2:.1f}" y="{HEIGHT - BOTTOM + 34}" text-anchor="middle">{escape(self.x_label)}</text>')
        parts.append(f'<text transform="translate(14,{(TOP + HEIGHT - BOTTOM) / 2:.1f}) rotate(-90)" text-anchor="middle">{escape(self.y_label)}</text>')
        return parts


def legend(names):
    parts = []
    x = LEFT
    y = HEIGHT - 10
    for k, name in enumerate(names):
        color = COLORS[k % len(COLORS)]
        parts.append(f'<rect x="{x}" y="{y - 9}" width="12" height="4" fill="{color}"/>')
        parts.append(f'<text x="{x + 16}" y="{y - 4}">{escape(name)}</text>')
        x += 22 + 7 * len(name)
    return parts


def wrap(parts, title):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {WIDTH} {HEIGHT}" width="{WIDTH}" height="{HEIGHT}" '
            f'role="img" aria-label="{escape(title)}">' + "".join(parts) + "</svg>")


def lines(series, x_label, y_label, title):
    """series: [(name, [(x, y)], dashed)]."""
    xs = [x for _, points, _ in series for x, _ in points]
    ys = [y for _, points, _ in series for _, y in points]
    axes = Axes(xs, ys, x_label, y_label)
    parts = axes.frame()
    for k, (name, points, dashed) in enumerate(series):
        if not points:
            continue
        path = " ".join(f"{axes.px(x):.1f},{axes.py(y):.1f}" for x, y in points)
        dash = ' stroke-dasharray="6 4"' if dashed else ""
        parts.append(f'<polyline points="{path}" fill="none" stroke="{COLORS[k % len(COLORS)]}" stroke-width="2"{dash}/>')
    parts += legend([name for name, _, _ in series])
    return wrap(parts, title)


def points(series, x_label, y_label, title):
    """series: [(name, [(x, y, y_low, y_high)])]: points with their intervals, joined."""
    xs = [p[0] for _, pts in series for p in pts]
    ys = [v for _, pts in series for p in pts for v in (p[1], p[2], p[3]) if v is not None]
    axes = Axes(xs, ys, x_label, y_label)
    parts = axes.frame()
    for k, (name, pts) in enumerate(series):
        color = COLORS[k % len(COLORS)]
        ordered = sorted(pts)
        if len(ordered) > 1:
            path = " ".join(f"{axes.px(p[0]):.1f},{axes.py(p[1]):.1f}" for p in ordered)
            parts.append(f'<polyline points="{path}" fill="none" stroke="{color}" stroke-width="1" opacity="0.6"/>')
        for x, y, low, high in ordered:
            cx, cy = axes.px(x), axes.py(y)
            if low is not None and high is not None:
                parts.append(f'<line x1="{cx:.1f}" y1="{axes.py(low):.1f}" x2="{cx:.1f}" y2="{axes.py(high):.1f}" stroke="{color}"/>')
            parts.append(f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="4" fill="{color}"/>')
    parts += legend([name for name, _ in series])
    return wrap(parts, title)


def bars(groups, names, y_label, title):
    """groups: [(group label, [value per name])]."""
    values = [v for _, vs in groups for v in vs if v is not None]
    axes = Axes([0, 1], values + [0], "", y_label)
    parts = axes.frame(x_ticks=False)
    inner = WIDTH - LEFT - RIGHT
    slot = inner / max(1, len(groups))
    width = slot * 0.8 / max(1, len(names))
    for g, (label, vs) in enumerate(groups):
        x = LEFT + g * slot + slot * 0.1
        for k, v in enumerate(vs):
            if v is None:
                continue
            top = axes.py(v)
            parts.append(f'<rect x="{x + k * width:.1f}" y="{top:.1f}" width="{width - 2:.1f}" height="{axes.py(0) - top:.1f}" fill="{COLORS[k % len(COLORS)]}"/>')
        parts.append(f'<text x="{LEFT + g * slot + slot / 2:.1f}" y="{HEIGHT - BOTTOM + 16}" text-anchor="middle">{escape(label)}</text>')
    parts += legend(names)
    return wrap(parts, title)


def board_map(board, values, title, caption):
    """The board with walls grey and each open cell shaded by values[(x, y)] (0..max)."""
    size = max(3, min(8, 520 // max(board.cols, board.rows)))
    w, h = board.cols * size, board.rows * size + 22
    top = max(values.values()) if values else 0
    parts = []
    for y in range(board.rows):
        for x in range(board.cols):
            if board.wall(x, y):
                fill = "#808080"
            else:
                v = values.get((x, y), 0)
                share = 0 if top == 0 else v / top
                red = 255
                green = int(255 - 200 * share)
                blue = int(255 - 255 * share)
                fill = f"#{red:02x}{green:02x}{blue:02x}" if share > 0 else "#ffffff"
            parts.append(f'<rect x="{x * size}" y="{y * size}" width="{size}" height="{size}" fill="{fill}"/>')
    parts.append(f'<text x="0" y="{board.rows * size + 16}">{escape(caption)}</text>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {w} {h}" width="{w}" height="{h}" role="img" '
            f'aria-label="{escape(title)}" shape-rendering="crispEdges">' + "".join(parts) + "</svg>")


def compare(layers, x_label, y_label, title, x_zero=True):
    """A model against experiments on one chart.  layers: [(name, kind, data)]
    drawn in order: kind "band" data [(x, low, high)] is the experiments'
    spread, shaded; "line" [(x, y)] a curve; "dashed" the same dashed; "marks"
    [(x, y)] experiment points as open markers; "points" [(x, y, low, high)]
    model points with their intervals.  A fourth item gives a layer its colour."""
    layers = [tuple(layer) + (None,) * (4 - len(layer)) for layer in layers]
    xs, ys = [], []
    for _, kind, data, _ in layers:
        for item in data:
            xs.append(item[0])
            # A model point's interval does not stretch the axes: it is cut at their ends.
            ys += [v for v in (item[1:2] if kind == "points" else item[1:]) if v is not None]
    axes = Axes(xs + ([0] if x_zero else []), ys, x_label, y_label)
    parts = axes.frame()
    names = []
    for k, (name, kind, data, own) in enumerate(layers):
        color = "#bbbbbb" if kind == "band" else (own or COLORS[len(names) % len(COLORS)])
        if kind == "band" and data:
            ordered = sorted(data)
            upper = " ".join(f"{axes.px(x):.1f},{axes.py(h):.1f}" for x, _, h in ordered)
            lower = " ".join(f"{axes.px(x):.1f},{axes.py(lo):.1f}" for x, lo, _ in reversed(ordered))
            parts.append(f'<polygon points="{upper} {lower}" fill="#dddddd" stroke="none" opacity="0.8"/>')
        elif kind in ("line", "dashed") and data:
            path = " ".join(f"{axes.px(x):.1f},{axes.py(y):.1f}" for x, y in sorted(data))
            dash = ' stroke-dasharray="6 4"' if kind == "dashed" else ""
            parts.append(f'<polyline points="{path}" fill="none" stroke="{color}" stroke-width="2"{dash}/>')
        elif kind == "marks":
            for x, y in data:
                parts.append(f'<rect x="{axes.px(x) - 3:.1f}" y="{axes.py(y) - 3:.1f}" width="6" height="6" '
                             f'fill="none" stroke="{color}" stroke-width="1.5"/>')
        elif kind == "points":
            for x, y, low, high in data:
                cx, cy = axes.px(x), axes.py(y)
                if low is not None and high is not None:
                    low, high = max(low, axes.y0), min(high, axes.y1)
                    parts.append(f'<line x1="{cx:.1f}" y1="{axes.py(low):.1f}" x2="{cx:.1f}" y2="{axes.py(high):.1f}" '
                                 f'stroke="{color}" stroke-width="1.5"/>')
                parts.append(f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="4" fill="{color}"/>')
        if kind == "band":
            names.append((name, "#bbbbbb"))
        else:
            names.append((name, color))
    legend_parts, bottom = legend_rows(names, HEIGHT - 4)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {WIDTH} {bottom}" width="{WIDTH}" height="{bottom}" '
            f'role="img" aria-label="{escape(title)}">' + "".join(parts + legend_parts) + "</svg>")


def legend_rows(entries, top):
    """A legend of (name, colour) in rows from y = top down; returns its parts
    and the y below it."""
    parts = []
    x, y = LEFT, top + 10
    for name, color in entries:
        width = 24 + 6 * len(name)
        if x > LEFT and x + width > WIDTH - RIGHT:
            x, y = LEFT, y + 14
        parts.append(f'<rect x="{x}" y="{y - 7}" width="12" height="5" fill="{color}"/>')
        parts.append(f'<text x="{x + 16}" y="{y - 2}">{escape(name)}</text>')
        x += width
    return parts, y + 8
