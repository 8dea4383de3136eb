#!/usr/bin/env python3
"""Draws Velquist's own images: the hand pointer resources/HAND-M.CUR and the program's icon at the
usual sizes of the desktop's icon theme, resources/icon/hicolor/<size>x<size>/apps/velquist.png,
and the same sizes in one Windows icon file, resources/icon/velquist.ico, for the Windows build.
Standard library only; run it again after changing a drawing."""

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


ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)  # the sizes the desktop's icon theme looks for
ICON_GRID = 64  # the icon is drawn on a 64 x 64 grid and sampled at each size
ICON_SAMPLES = 4  # samples per pixel and direction, so small sizes get soft edges


def icon_colour(x, y):
    """A page of text cut in two by a dashed line: the program's job in one picture. x and y are
    points on the grid, not pixels."""
    # rounded blue tile
    r = 10.5
    cx = min(max(x, r), ICON_GRID - r)
    cy = min(max(y, r), ICON_GRID - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return (0, 0, 0, 0)
    page = 14 <= x < 50 and 8 <= y < 56
    if not page:
        return (31, 87, 150, 255)
    if 31 <= y < 33:  # the cut
        return (230, 80, 40, 255) if int(x // 4) % 2 == 0 else (255, 255, 255, 255)
    text_rows = [(13, 40), (18, 34), (23, 44), (38, 38), (43, 44), (48, 30)]
    for row, end in text_rows:
        if row <= y < row + 2 and 19 <= x < end + 1:
            return (90, 90, 90, 255)
    return (255, 255, 255, 255)


def icon_pixel(size):
    """The icon's pixels at one size: the average of the grid colours under each pixel."""
    scale = ICON_GRID / size
    n = ICON_SAMPLES

    def pixel(x, y):
        total = [0, 0, 0, 0]
        for i in range(n):
            for j in range(n):
                r, g, b, a = icon_colour((x + (i + 0.5) / n) * scale, (y + (j + 0.5) / n) * scale)
                total = [total[0] + r * a, total[1] + g * a, total[2] + b * a, total[3] + a]
        alpha = total[3]
        if alpha == 0:
            return (0, 0, 0, 0)
        return tuple(round(c / alpha) for c in total[:3]) + (round(alpha / (n * n)),)

    return pixel


def icon_file():
    """A Windows icon holding every size: the largest as PNG, as Windows keeps it, the others as
    32-bit bitmaps with their transparency mask, which every reader of icons knows."""
    images = []
    for size in ICON_SIZES:
        pixel = icon_pixel(size)
        if size >= 256:
            images.append((size, png(size, size, pixel)))
            continue
        xor = bytearray()
        mask = bytearray()
        mask_row_bytes = (size + 31) // 32 * 4
        for y in reversed(range(size)):  # bitmaps are stored bottom-up
            bits = 0
            for x in range(size):
                r, g, b, a = pixel(x, y)
                xor += bytes((b, g, r, a))
                bits = (bits << 1) | (1 if a == 0 else 0)
            bits <<= mask_row_bytes * 8 - size
            mask += bits.to_bytes(mask_row_bytes, "big")
        header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(xor) + len(mask),
                             0, 0, 0, 0)
        images.append((size, header + xor + mask))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, image in images:
        edge = size if size < 256 else 0  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", edge, edge, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(image for _, image in images)


def main():
    (ROOT / "resources" / "HAND-M.CUR").write_bytes(cursor_file())
    for size in ICON_SIZES:
        icon = ROOT / "resources" / "icon" / "hicolor" / f"{size}x{size}" / "apps" / "velquist.png"
        icon.parent.mkdir(parents=True, exist_ok=True)
        icon.write_bytes(png(size, size, icon_pixel(size)))
    (ROOT / "resources" / "icon" / "velquist.ico").write_bytes(icon_file())


if __name__ == "__main__":
    main()
