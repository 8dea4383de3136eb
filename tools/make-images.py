#!/usr/bin/env python3
"""Draws Velquist's own images: the hand pointer resources/HAND-M.CUR and the window icon
resources/icon/velquist.png. Standard library only; run it again after changing a drawing."""

import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent

# A pointing hand, drawn at half size: "X" outline, "." inside or outside (the inside is found by
# filling from the border), scaled 2x into a 32 x 32 cursor.
HAND = """
.....XX.........
....X..X........
....X..X........
....X..XXX......
....X..X..XXX...
....X..X..X..XX.
.XX.X..X..X..X.X
X..XX..X..X..X.X
X...X..........X
.X.............X
..X............X
...X..........X.
...X..........X.
....X........X..
....XXXXXXXXXX..
................
""".split()

HOT_SPOT = (11, 1)  # the tip of the index finger, in cursor pixels


def hand_pixels():
    """32 x 32 rows of 'outline' / 'inside' / None (transparent)."""
    rows, cols = len(HAND), len(HAND[0])
    outside = set()
    todo = [(r, c) for r in range(rows) for c in range(cols)
            if (r in (0, rows - 1) or c in (0, cols - 1)) and HAND[r][c] == "."]
    while todo:
        r, c = todo.pop()
        if (r, c) in outside or not (0 <= r < rows and 0 <= c < cols) or HAND[r][c] != ".":
            continue
        outside.add((r, c))
        todo += [(r + 1, c), (r - 1, c), (r, c + 1), (r, c - 1)]
    grid = [[None] * 32 for _ in range(32)]
    for r in range(rows):
        for c in range(cols):
            kind = "outline" if HAND[r][c] == "X" else (None if (r, c) in outside else "inside")
            for dr in (0, 1):
                for dc in (0, 1):
                    grid[2 * r + dr][2 * c + dc] = kind
    return grid


def cursor_file():
    grid = hand_pixels()
    colour = {"outline": (0, 0, 0, 255), "inside": (255, 255, 255, 255), None: (0, 0, 0, 0)}
    xor = bytearray()
    mask = bytearray()
    for row in reversed(grid):  # bitmaps are stored bottom-up
        bits = 0
        for kind in row:
            r, g, b, a = colour[kind]
            xor += bytes((b, g, r, a))
            bits = (bits << 1) | (1 if kind is None else 0)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 0, 0, HOT_SPOT[0], HOT_SPOT[1], len(image), 6 + 16)
    return directory + entry + image


def png(width, height, pixel):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def icon_pixel(x, y):
    """A page of text cut in two by a dashed line: the program's job in one picture."""
    size = 64
    # rounded blue tile
    r = 10
    cx = min(max(x, r), size - 1 - r)
    cy = min(max(y, r), size - 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return (0, 0, 0, 0)
    page = 14 <= x <= 49 and 8 <= y <= 55
    if not page:
        return (31, 87, 150, 255)
    if 31 <= y <= 32:  # the cut
        return (230, 80, 40, 255) if (x // 4) % 2 == 0 else (255, 255, 255, 255)
    text_rows = [(13, 40), (18, 34), (23, 44), (38, 38), (43, 44), (48, 30)]
    for row, end in text_rows:
        if row <= y <= row + 1 and 19 <= x <= end:
            return (90, 90, 90, 255)
    return (255, 255, 255, 255)


def main():
    (ROOT / "resources" / "HAND-M.CUR").write_bytes(cursor_file())
    icon = ROOT / "resources" / "icon" / "velquist.png"
    icon.parent.mkdir(parents=True, exist_ok=True)
    icon.write_bytes(png(64, 64, icon_pixel))


if __name__ == "__main__":
    main()
