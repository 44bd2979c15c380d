"""Draws the boards of the verification tests into their folders.

    python3 verification/make_boards.py [DIR]

writes every board into DIR/<test>/ (default: the folder of this script), so the
geometry of each test is code that can be read and repeated.  Scale: 0.5 m per
cell; every board is at most 100 x 100 cells with its frame.  People are placed
by a random source of its own with a fixed seed per board, so the files come
out the same byte for byte on every machine.
"""

import os
import random
import sys

MAX_CELLS = 100


class Plan:
    """A board being drawn: the frame walled, the interior open."""

    def __init__(self, cols, rows):
        if not (3 <= cols <= MAX_CELLS and 3 <= rows <= MAX_CELLS):
            raise ValueError(f"board of {cols} x {rows} cells is out of bounds")
        self.cols, self.rows = cols, rows
        self.cells = [["0"] * cols for _ in range(rows)]
        for x in range(cols):
            self.cells[0][x] = self.cells[rows - 1][x] = "1"
        for y in range(rows):
            self.cells[y][0] = self.cells[y][cols - 1] = "1"

    def set(self, x, y, char):
        self.cells[y][x] = char

    def get(self, x, y):
        return self.cells[y][x]

    def fill(self, x0, y0, x1, y1, char):
        """Sets the rectangle of columns x0..x1 and rows y0..y1 (inclusive)."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.cells[y][x] = char

    def walls(self, x0, y0, x1, y1):
        self.fill(x0, y0, x1, y1, "1")

    def floor(self, x0, y0, x1, y1):
        self.fill(x0, y0, x1, y1, "0")

    def people(self, x0, y0, x1, y1, count, seed):
        """Puts count people on distinct open empty cells of the rectangle."""
        free = [(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1) if self.cells[y][x] == "0"]
        if count > len(free):
            raise ValueError(f"{count} people on {len(free)} free cells")
        for x, y in random.Random(seed).sample(free, count):
            self.cells[y][x] = "3"

    def mirrored(self):
        """The board flipped left to right."""
        copy = Plan(self.cols, self.rows)
        copy.cells = [list(reversed(row)) for row in self.cells]
        return copy

    def text(self):
        return "".join("".join(row) + "\r\n" for row in self.cells)


def corridor_speed():
    # 40 m of walking along a 2 m corridor, along a row, a column and a diagonal.
    row = Plan(84, 6)
    row.floor(83, 1, 83, 4)  # the whole right end is the exit
    row.set(3, 2, "3")       # 80 cells = 40 m from the exit
    column = Plan(6, 84)
    column.floor(1, 83, 4, 83)
    column.set(2, 3, "3")
    n = 64
    diagonal = Plan(n, n)
    diagonal.walls(1, 1, n - 2, n - 2)
    for x in range(1, n - 1):
        for y in range(1, n - 1):
            if abs(x - y) <= 2:
                diagonal.set(x, y, "0")
    diagonal.floor(n - 4, n - 1, n - 2, n - 1)
    diagonal.floor(n - 1, n - 4, n - 1, n - 2)
    diagonal.set(3, 3, "3")
    return {"row.txt": row, "column.txt": column, "diagonal.txt": diagonal}


def corner_boards(width_cells, leg, people, seed):
    """A corridor that runs right and turns left (up) to an exit in the top wall."""
    cols = leg + 2
    rows = leg + 2
    plan = Plan(cols, rows)
    plan.walls(1, 1, cols - 2, rows - 2)
    bottom = rows - 2
    right = cols - 2
    plan.floor(1, bottom - width_cells + 1, right, bottom)     # the leg along a row
    plan.floor(right - width_cells + 1, 1, right, bottom)      # the leg along a column
    plan.floor(right - width_cells + 1, 0, right, 0)           # exit at its end
    plan.people(1, bottom - width_cells + 1, leg // 3, bottom, people, seed)
    return plan


def corner():
    orthogonal = corner_boards(4, 28, 20, 6)
    diagonal = corner_boards(4, 28, 20, 6)
    # The outer corner of the bend cut off by a wall of cells that touch only
    # at their corners; the pocket behind it has no way out but between them.
    right = bottom = 28
    for k in range(4):
        x, y = right - 3 + k, bottom - k
        diagonal.set(x, y, "1")
    return {"orthogonal.txt": orthogonal, "diagonal.txt": diagonal}


def crowd_corner():
    # A room of 12 x 12 m with 250 people; a 2 m corridor out of it turns left
    # after 10 m and leads 11 m up to a 2 m exit.
    plan = Plan(48, 26)
    plan.walls(25, 1, 46, 24)
    plan.floor(25, 20, 45, 23)   # the corridor along a row, open into the room
    plan.floor(42, 1, 45, 23)    # the corridor along a column
    plan.floor(42, 0, 45, 0)     # its exit
    plan.people(1, 1, 24, 24, 250, 15)
    return {"board.txt": plan}


def parameter_study():
    # A room of 20 x 20 m, 20 people spread out, a 4 m exit: the walk, not the
    # door, sets the time.
    plan = Plan(42, 42)
    plan.floor(41, 17, 41, 24)
    plan.people(1, 1, 40, 40, 20, 8)
    return {"board.txt": plan}


def four_exits():
    # A room of 30 x 20 m with 1000 people and four 1 m exits, then the two in
    # the bottom wall closed.
    open_plan = Plan(62, 42)
    open_plan.people(1, 1, 60, 40, 1000, 9)
    closed = Plan(62, 42)
    closed.cells = [row[:] for row in open_plan.cells]
    for plan, bottom_open in ((open_plan, True), (closed, False)):
        for x in (15, 45):
            plan.floor(x, 0, x + 1, 0)
            if bottom_open:
                plan.floor(x, 41, x + 1, 41)
    return {"four.txt": open_plan, "two.txt": closed}


def nearest_exit():
    # A 2 m corridor with an exit at each end and rooms on both sides; the
    # rooms near the left end hold 12 people, those near the right end 18.
    plan = Plan(62, 22)
    plan.walls(1, 1, 60, 20)
    plan.floor(1, 9, 60, 12)      # the corridor
    plan.floor(0, 9, 0, 12)       # left exit
    plan.floor(61, 9, 61, 12)     # right exit
    rooms = [(3, 6), (13, 6), (43, 9), (53, 9)]  # left edge, people per room (above + below)
    for k, (x0, count) in enumerate(rooms):
        above_count = count // 2
        plan.floor(x0, 2, x0 + 6, 7)          # room above
        plan.floor(x0 + 2, 8, x0 + 3, 8)      # its door
        plan.floor(x0, 14, x0 + 6, 19)        # room below
        plan.floor(x0 + 2, 13, x0 + 3, 13)
        plan.people(x0, 2, x0 + 6, 6, above_count, 100 + k)
        plan.people(x0, 15, x0 + 6, 19, count - above_count, 200 + k)
    return {"board.txt": plan}


def farther_exit():
    # A room of 20 x 10 m with 1 m exits in the left and right walls; 150
    # people stand in the left 40 %, so the left exit is the nearer for all.
    plan = Plan(42, 22)
    plan.floor(0, 10, 0, 11)
    plan.floor(41, 10, 41, 11)
    plan.people(1, 1, 16, 20, 150, 11)
    return {"board.txt": plan}


def bottleneck():
    # Room A (10 x 10 m, 150 people), a corridor 1 m wide and 5 m long, room B
    # (10 x 10 m) whose whole right wall is open.
    plan = Plan(52, 22)
    plan.walls(21, 1, 30, 20)
    plan.floor(21, 10, 30, 11)
    plan.floor(51, 1, 51, 20)
    plan.people(1, 1, 20, 20, 150, 12)
    return {"board.txt": plan}


def door_flow():
    # A room of 8 x 5 m with 100 people and one exit of 1 m or 2 m in its
    # right wall.
    boards = {}
    for name, first, last in (("door-1m.txt", 5, 6), ("door-2m.txt", 4, 7)):
        plan = Plan(18, 12)
        plan.floor(17, first, 17, last)
        plan.people(1, 1, 16, 10, 100, 4)
        boards[name] = plan
    return boards


def fundamental_diagram():
    # A room of 10 x 10 m with 200 people feeds a corridor 2 m wide and 25 m
    # long; the widths of its entrance and of the exit at its end set how
    # dense the corridor gets.
    boards = {}
    for w_in, w_out in ((1, 4), (2, 4), (4, 4), (4, 2), (4, 1)):
        plan = Plan(74, 22)
        plan.walls(21, 1, 72, 20)
        plan.floor(22, 9, 72, 12)                              # the corridor
        first_in = 9 + (4 - w_in) // 2
        plan.floor(21, first_in, 21, first_in + w_in - 1)       # its entrance
        first_out = 9 + (4 - w_out) // 2
        plan.floor(73, first_out, 73, first_out + w_out - 1)    # its exit
        plan.people(1, 1, 20, 20, 200, 10)
        boards[f"in{w_in}-out{w_out}.txt"] = plan
    return boards


def fire_exit():
    # A hall of 36 x 8 m with 80 people near its left end.  Exit A lies at the
    # end of a 12.5 m passage out of the hall's left side, exit B (6 m) in its
    # right wall.  A fire lit in a walled duct along the top reaches the
    # passage at exit A in generation 50 and closes it; it then burns back
    # along the passage into the hall.
    plan = Plan(100, 22)
    plan.walls(1, 1, 98, 20)
    plan.floor(26, 4, 97, 19)     # the hall
    plan.floor(1, 10, 25, 11)     # passage to exit A
    plan.floor(0, 10, 0, 11)      # exit A
    plan.floor(98, 6, 98, 17)     # doorway to exit B
    plan.floor(99, 6, 99, 17)     # exit B
    # The duct: along row 2 from column 43 to column 2, then down to the passage.
    plan.floor(2, 2, 43, 2)
    plan.floor(2, 2, 2, 9)
    plan.set(43, 2, "2")
    plan.people(26, 4, 40, 19, 80, 13)
    return {"board.txt": plan}


def mirror_symmetry():
    # A room of 20.5 x 10 m, its middle column the mirror's axis, a pillar on
    # the axis and 1 m exits in the left and right walls.  The crowd stands in
    # the middle: the people right of the axis are the mirror image of those
    # left of it, and those on the axis are as near to one exit as to the
    # other, so the choice of many is close and any bias shows.
    plan = Plan(43, 22)
    plan.floor(0, 10, 0, 11)
    plan.walls(20, 9, 22, 12)
    plan.people(11, 1, 21, 20, 90, 14)
    mirror = plan.mirrored()
    for y in range(plan.rows):
        for x in range(22, plan.cols):
            plan.set(x, y, mirror.get(x, y))
    return {"board.txt": plan}


def premovement():
    # A room of 8 x 5 m with 10 people and a 1 m exit: their start is spread
    # by the pre-movement time alone.
    plan = Plan(18, 12)
    plan.floor(17, 5, 17, 6)
    plan.people(1, 1, 16, 10, 10, 5)
    return {"board.txt": plan}


def speed_distribution():
    # 48 people abreast, each in a row of its own, walk 41.5 m to an exit
    # that takes the whole right wall.
    plan = Plan(86, 50)
    plan.floor(85, 1, 85, 48)
    for y in range(1, 49):
        plan.set(2, y, "3")
    return {"board.txt": plan}


def room_with_door(cols_inside, rows_inside, door_cells, people, seed):
    """A room whose right wall has one exit of door_cells, centred."""
    plan = Plan(cols_inside + 2, rows_inside + 2)
    first = 1 + (rows_inside - door_cells) // 2
    plan.floor(cols_inside + 1, first, cols_inside + 1, first + door_cells - 1)
    plan.people(1, 1, cols_inside, rows_inside, people, seed)
    return plan


def stream(width, w_in, w_out, people, seed):
    """A room of 10 x 10 m with people feeds a corridor width cells wide and
    25 m long; the widths of its entrance and of the exit at its end set how
    dense the corridor gets."""
    plan = Plan(74, 22)
    top = 1 + (20 - width) // 2
    plan.walls(21, 1, 72, 20)
    plan.floor(22, top, 72, top + width - 1)
    first_in = top + (width - w_in) // 2
    plan.floor(21, first_in, 21, first_in + w_in - 1)
    first_out = top + (width - w_out) // 2
    plan.floor(73, first_out, 73, first_out + w_out - 1)
    plan.people(1, 1, 20, 20, people, seed)
    return plan


def speed_density():
    # Corridors of 2 m (next to the 1.8 m corridor of the experiments) and
    # 3 m (the open corridor of Zhang et al. 2011), fed through entrances of
    # 1 to all cells and left through exits of all to 1 cell.
    boards = {}
    for width, pairs, people in ((4, ((1, 4), (2, 4), (3, 4), (4, 4), (4, 3), (4, 2), (4, 1)), 200),
                                 (6, ((1, 6), (2, 6), (3, 6), (6, 6), (6, 4), (6, 3), (6, 2), (6, 1)), 300)):
        for w_in, w_out in pairs:
            boards[f"c{width}-in{w_in}-out{w_out}.txt"] = stream(width, w_in, w_out, people, 31)
    return boards


def bottleneck_width():
    # A waiting room of 12 x 10 m (0.5 m cells; 9.6 x 8 m at 0.4 m) with one
    # opening in its right wall, 1 to 10 cells wide.
    boards = {}
    for cells in (1, 2, 3, 4, 5, 6, 10):
        boards[f"b05-{cells}.txt"] = room_with_door(24, 20, cells, 300, 32)
    for cells in (2, 3, 4, 5, 6):
        boards[f"b04-{cells}.txt"] = room_with_door(24, 20, cells, 200, 32)
    return boards


def corner_stream(w_in, w_out, seed):
    """A room of 10 x 10 m with 300 people feeds a 2.5 m corridor that runs
    15 m right, turns left (up) and runs 15 m to an exit of w_out cells."""
    room, leg, w = 20, 30, 5
    plan = Plan(room + leg + w + 2, max(room, leg + w) + 2)
    bottom, right = plan.rows - 2, plan.cols - 2
    plan.walls(1, 1, right, bottom)
    plan.floor(1, bottom - room + 1, room, bottom)
    plan.floor(room + 2, bottom - w + 1, right, bottom)
    plan.floor(right - w + 1, 1, right, bottom)
    first_in = bottom - w + 1 + (w - w_in) // 2
    plan.floor(room + 1, first_in, room + 1, first_in + w_in - 1)
    first_out = right - w + 1 + (w - w_out) // 2
    plan.floor(first_out, 0, first_out + w_out - 1, 0)
    plan.people(1, bottom - room + 1, room, bottom, 300, seed)
    return plan


def t_junction(w_in, w_out, seed):
    """Two rooms of 10 x 10 m with 150 people each feed 2.5 m corridors that
    run 10 m towards each other and meet a 2.5 m corridor that leads 15 m up
    to an exit of w_out cells."""
    room, branch, w, main = 20, 20, 5, 30
    plan = Plan(2 * (room + branch + 1) + w + 2, max(room, main + w) + 2)
    bottom = plan.rows - 2
    plan.walls(1, 1, plan.cols - 2, bottom)
    left_room, right_room = (1, room), (plan.cols - 1 - room, plan.cols - 2)
    plan.floor(left_room[0], bottom - room + 1, left_room[1], bottom)
    plan.floor(right_room[0], bottom - room + 1, right_room[1], bottom)
    plan.floor(room + 2, bottom - w + 1, right_room[0] - 2, bottom)       # both branches and the junction
    middle = room + branch + 2
    plan.floor(middle, 1, middle + w - 1, bottom)                          # the main corridor
    first_in = bottom - w + 1 + (w - w_in) // 2
    for x in (room + 1, right_room[0] - 1):
        plan.floor(x, first_in, x, first_in + w_in - 1)
    first_out = middle + (w - w_out) // 2
    plan.floor(first_out, 0, first_out + w_out - 1, 0)
    plan.people(left_room[0], bottom - room + 1, left_room[1], bottom, 150, seed)
    plan.people(right_room[0], bottom - room + 1, right_room[1], bottom, 150, seed + 1)
    return plan


def corner_junction():
    # A corner and a T-junction of 2.5 m corridors (the experiments' 2.4 m is
    # not a whole number of 0.5 m cells), their density set by the entrance
    # and exit widths.
    boards = {}
    for w_in, w_out in ((1, 5), (2, 5), (3, 5), (5, 5), (5, 3), (5, 2)):
        boards[f"corner-in{w_in}-out{w_out}.txt"] = corner_stream(w_in, w_out, 33)
        boards[f"t-in{w_in}-out{w_out}.txt"] = t_junction(w_in, w_out, 34)
    return boards


def hydraulic_time():
    # A room of 10 x 10 m with 200 people and one exit of 1 m or 2 m.
    return {f"door-{cells}.txt": room_with_door(20, 20, cells, 200, 35) for cells in (2, 4)}


BOARDS = {
    "01-corridor-speed": corridor_speed,
    "02-corner": corner,
    "03-crowd-corner": crowd_corner,
    "04-parameter-study": parameter_study,
    "05-four-exits": four_exits,
    "06-nearest-exit": nearest_exit,
    "07-farther-exit": farther_exit,
    "08-bottleneck": bottleneck,
    "09-door-flow": door_flow,
    "10-fundamental-diagram": fundamental_diagram,
    "11-fire-exit": fire_exit,
    "12-mirror-symmetry": mirror_symmetry,
    "13-premovement": premovement,
    "14-speed-distribution": speed_distribution,
    "31-speed-density": speed_density,
    "32-bottleneck-width": bottleneck_width,
    "33-corner-junction": corner_junction,
    "34-hydraulic-time": hydraulic_time,
}


def main(argv):
    target = argv[1] if len(argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for folder, draw in BOARDS.items():
        os.makedirs(os.path.join(target, folder), exist_ok=True)
        for name, plan in draw().items():
            with open(os.path.join(target, folder, name), "wb") as out:
                out.write(plan.text().encode("ascii"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
