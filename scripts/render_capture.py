#!/usr/bin/python3
"""Draws a tmux capture (capture-pane -p -e) as a PNG: render_capture.py CAPTURE COLUMNS ROWS PNG.

Block, quadrant and sextant symbols are drawn as the rectangles they stand for; every other
character with DejaVu Sans Mono, the chess symbols with DejaVu Sans."""
import os
import re
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

CELL_W, CELL_H = 10, 20
FONTS = "/usr/share/fonts/truetype/dejavu/"
MONO = ImageFont.truetype(FONTS + "DejaVuSansMono.ttf", 16)
MONO_BOLD = ImageFont.truetype(FONTS + "DejaVuSansMono-Bold.ttf", 16)
CHESS = ImageFont.truetype(FONTS + "DejaVuSans.ttf", 24)
DEFAULT_FG, DEFAULT_BG = (192, 192, 192), (0, 0, 0)
ANSI = [(0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0), (0, 0, 238), (205, 0, 205),
        (0, 205, 205), (229, 229, 229), (127, 127, 127), (255, 0, 0), (0, 255, 0),
        (255, 255, 0), (92, 92, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def colour_256(n):
    if n < 16:
        return ANSI[n]
    if n >= 232:
        level = 8 + 10 * (n - 232)
        return (level, level, level)
    n -= 16
    steps = [0, 95, 135, 175, 215, 255]
    return (steps[n // 36], steps[n // 6 % 6], steps[n % 6])


def apply_sgr(params, state):
    p = [int(x) if x else 0 for x in params.replace(":", ";").split(";")] if params else [0]
    i = 0
    while i < len(p):
        v = p[i]
        if v == 0:
            state.update(fg=None, bg=None, dim=False, bold=False, reverse=False)
        elif v == 1:
            state["bold"] = True
        elif v == 2:
            state["dim"] = True
        elif v == 22:
            state.update(dim=False, bold=False)
        elif v == 7:
            state["reverse"] = True
        elif v == 27:
            state["reverse"] = False
        elif 30 <= v <= 37 or 90 <= v <= 97:
            state["fg"] = ANSI[v - 30 if v < 90 else v - 82]
        elif 40 <= v <= 47 or 100 <= v <= 107:
            state["bg"] = ANSI[v - 40 if v < 100 else v - 92]
        elif v == 39:
            state["fg"] = None
        elif v == 49:
            state["bg"] = None
        elif v in (38, 48) and i + 2 < len(p) and p[i + 1] == 5:
            state["fg" if v == 38 else "bg"] = colour_256(p[i + 2])
            i += 2
        elif v in (38, 48) and i + 4 < len(p) and p[i + 1] == 2:
            state["fg" if v == 38 else "bg"] = tuple(p[i + 2:i + 5])
            i += 4
        i += 1


def read_cells(path, columns, rows):
    blank = (" ", None, None, False, False)
    grid = [[blank] * columns for _ in range(rows)]
    state = {"fg": None, "bg": None, "dim": False, "bold": False, "reverse": False}
    with open(path, encoding="utf-8", errors="replace") as capture:
        lines = capture.read().split("\n")
    for row, line in enumerate(lines[:rows]):
        column = 0
        for part in re.split(r"(\x1b\[[0-9;:]*m)", line):
            if part.startswith("\x1b["):
                apply_sgr(part[2:-1], state)
                continue
            for ch in part:
                if column < columns:
                    fg, bg = state["fg"], state["bg"]
                    if state["bold"] and fg is None:
                        fg = (255, 255, 255)
                    if state["reverse"]:
                        fg, bg = bg or DEFAULT_BG, fg or DEFAULT_FG
                    grid[row][column] = (ch, fg, bg, state["dim"], state["bold"])
                column += 1
    return grid


def sextant_mask(code):
    """The cells (bit 0 top left .. bit 5 bottom right) a sextant symbol fills, else None."""
    if not 0x1FB00 <= code <= 0x1FB3B:
        return None
    index = code - 0x1FB00
    for mask in range(1, 63):
        if mask in (21, 42):
            continue
        if index == 0:
            return mask
        index -= 1
    return None


def block_rects(ch):
    """The filled rectangles of a block or quadrant symbol as fractions of the cell."""
    c = ord(ch)
    if c == 0x2580:
        return [(0, 0, 1, 0.5)]
    if 0x2581 <= c <= 0x2588:
        return [(0, 1 - (c - 0x2580) / 8, 1, 1)]
    if 0x2589 <= c <= 0x258F:
        return [(0, 0, (0x2590 - c) / 8, 1)]
    if c == 0x2590:
        return [(0.5, 0, 1, 1)]
    if c == 0x2594:
        return [(0, 0, 1, 1 / 8)]
    if c == 0x2595:
        return [(7 / 8, 0, 1, 1)]
    quads = {0x2596: "3", 0x2597: "4", 0x2598: "1", 0x2599: "134", 0x259A: "14",
             0x259B: "123", 0x259C: "124", 0x259D: "2", 0x259E: "23", 0x259F: "234"}
    if c in quads:
        spots = {"1": (0, 0), "2": (0.5, 0), "3": (0, 0.5), "4": (0.5, 0.5)}
        return [(x, y, x + 0.5, y + 0.5) for x, y in (spots[q] for q in quads[c])]
    mask = sextant_mask(c)
    if mask is not None:
        return [((b % 2) / 2, (b // 2) / 3, (b % 2) / 2 + 0.5, (b // 2) / 3 + 1 / 3)
                for b in range(6) if mask >> b & 1]
    return None


def draw(grid, out_path):
    rows, columns = len(grid), len(grid[0])
    image = Image.new("RGB", (columns * CELL_W, rows * CELL_H), DEFAULT_BG)
    pen = ImageDraw.Draw(image)
    for r, line in enumerate(grid):
        for c, (ch, fg, bg, dim, bold) in enumerate(line):
            x, y = c * CELL_W, r * CELL_H
            fg = fg or DEFAULT_FG
            if dim:
                fg = tuple(v * 2 // 3 for v in fg)
            pen.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=bg or DEFAULT_BG)
            rects = block_rects(ch)
            if rects is not None:
                for x0, y0, x1, y1 in rects:
                    pen.rectangle([x + round(x0 * CELL_W), y + round(y0 * CELL_H),
                                   x + round(x1 * CELL_W) - 1, y + round(y1 * CELL_H) - 1], fill=fg)
            elif 0x2654 <= ord(ch) <= 0x265F:
                pen.text((x + CELL_W / 2, y + CELL_H / 2), ch, font=CHESS, fill=fg, anchor="mm")
            elif ch != " ":
                pen.text((x, y + 1), ch, font=MONO_BOLD if bold else MONO, fill=fg)
    # Written beside its place, then renamed over it: a picture is there whole or not at all.
    folder = os.path.dirname(os.path.abspath(out_path))
    handle, temporary = tempfile.mkstemp(suffix=".png", dir=folder)
    os.close(handle)
    try:
        image.save(temporary, "PNG")
        os.chmod(temporary, 0o644)  # mkstemp's own mode is the owner's alone
        os.replace(temporary, out_path)
    except BaseException:
        os.unlink(temporary)
        raise


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: render_capture.py CAPTURE COLUMNS ROWS PNG")
    capture, columns, rows, out_path = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    try:
        grid = read_cells(capture, columns, rows)
        draw(grid, out_path)
    except OSError as error:
        sys.exit(f"render_capture.py: {error.filename or out_path}: {error.strerror}")


if __name__ == "__main__":
    main()
