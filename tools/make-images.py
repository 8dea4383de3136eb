#!/usr/bin/env python3
"""Draws Velquist's own images: the hand pointer resources/HAND-M.CUR (at 32, 48 and 64 pixels, for
screens at 100 %, 150 % and 200 %), the program's icon at the usual sizes of the desktop's icon
theme, resources/icon/hicolor/<size>x<size>/apps/velquist.png, and the same sizes in one Windows
icon file, resources/icon/velquist.ico, for the Windows build.
Standard library only; run it again after changing a drawing."""

import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent

# A pointing hand on a 32 x 32 grid, made of rounded shapes so that it can be drawn sharp at every
# size a screen scale asks for: a union of capsules (segment, radius) and one rounded box, outlined
# in black and filled in white. The index finger points up; the hot spot is its tip.
HAND_GRID = 32
HAND_CAPSULES = {
    "index": ((12, 4), (12, 18), 4),
    "middle": ((18, 10), (18, 18), 4),
    "ring": ((24, 12), (24, 18), 4),
    "little": ((29, 14), (29, 20), 3),
    "thumb": ((3.5, 13.5), (9.5, 21.5), 3.5),
}
HAND_PALM = (8, 16, 30.5, 30.5, 3)  # left, top, right, bottom, corner radius
FINGERS = ("index", "middle", "ring", "little")
FINGER_BASE = 16  # the fingers' own outlines stop where the palm begins
OUTLINE = 2  # grid units
HOT_SPOT = (11, 1)  # the tip of the index finger, on the grid
CURSOR_SCALES = (1, 1.5, 2)  # 32, 48 and 64 pixels: ordinary screens, 150 % and 200 %
CURSOR_SAMPLES = 4  # samples per pixel and direction, for smooth edges


def capsule_distance(x, y, capsule):
    (ax, ay), (bx, by), radius = capsule
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return ((x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2) ** 0.5 - radius


def box_distance(x, y, box):
    left, top, right, bottom, radius = box
    cx, cy = (left + right) / 2, (top + bottom) / 2
    qx = abs(x - cx) - ((right - left) / 2 - radius)
    qy = abs(y - cy) - ((bottom - top) / 2 - radius)
    outside = (max(qx, 0.0) ** 2 + max(qy, 0.0) ** 2) ** 0.5
    return outside + min(max(qx, qy), 0.0) - radius


def hand_at(x, y):
    """'outline', 'inside' or None (transparent) for a point on the grid."""
    finger = {name: capsule_distance(x, y, capsule) for name, capsule in HAND_CAPSULES.items()}
    distance = min(min(finger.values()), box_distance(x, y, HAND_PALM))
    if distance > 0:
        return None
    if distance > -OUTLINE:
        return "outline"
    # Between the fingers: each finger's own outline, above the palm.
    if y < FINGER_BASE and any(-OUTLINE < finger[name] <= 0 for name in FINGERS):
        return "outline"
    return "inside"


def hand_image(scale):
    """Rows of (r, g, b, a), top to bottom, of the hand at a screen scale."""
    size = round(HAND_GRID * scale)
    n = CURSOR_SAMPLES
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dark = light = 0
            for i in range(n):
                for j in range(n):
                    kind = hand_at((x + (i + 0.5) / n) / scale, (y + (j + 0.5) / n) / scale)
                    dark += kind == "outline"
                    light += kind == "inside"
            covered = dark + light
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                grey = round(255 * light / covered)
                row.append((grey, grey, grey, round(255 * covered / (n * n))))
        rows.append(row)
    return rows


def cursor_image(rows):
    """One image of a cursor file: its header, its colours bottom-up, its transparency mask."""
    size = len(rows)
    xor = bytearray()
    mask = bytearray()
    mask_row_bytes = (size + 31) // 32 * 4
    for row in reversed(rows):  # bitmaps are stored bottom-up
        bits = 0
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
            bits = (bits << 1) | (1 if a == 0 else 0)
        bits <<= mask_row_bytes * 8 - size
        mask += bits.to_bytes(mask_row_bytes, "big")
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(xor) + len(mask), 0, 0,
                         0, 0)
    return header + xor + mask


def cursor_file():
    """A cursor file with one image per screen scale, smallest first, each with its hot spot."""
    images = [(scale, cursor_image(hand_image(scale))) for scale in CURSOR_SCALES]
    directory = struct.pack("<HHH", 0, 2, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for scale, image in images:
        size = round(HAND_GRID * scale)
        hot_x, hot_y = (int(HOT_SPOT[0] * scale), int(HOT_SPOT[1] * scale))
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, hot_x, hot_y, len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(image for _, image in images)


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
