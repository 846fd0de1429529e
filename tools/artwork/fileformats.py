"""Writers for the file formats the program ships: Windows bitmaps, XPM and PNG."""

import struct
import zlib


def write_bmp(path, width, height, bits, palette, indices, clr_important=0):
    """Writes an uncompressed bottom-up Windows bitmap with a BITMAPINFOHEADER.

    bits is 4 or 8; palette is a list of exactly 2**bits (r, g, b) tuples;
    indices holds width * height palette indices, top row first.
    clr_important lands at file offset 0x32: the startup screen uses it to name
    the first palette entry of its colour-cycling animation.
    """
    colours = 1 << bits
    if len(palette) != colours:
        raise ValueError(f"{path}: palette has {len(palette)} entries, needs {colours}")
    if len(indices) != width * height:
        raise ValueError(f"{path}: pixel count does not match {width} x {height}")
    if max(indices) >= colours:
        raise ValueError(f"{path}: pixel index out of range for {bits} bits")

    row_bytes = (width * bits + 31) // 32 * 4
    rows = []
    for y in range(height - 1, -1, -1):  # bitmaps store the bottom row first
        line = indices[y * width:(y + 1) * width]
        if bits == 8:
            packed = bytes(line)
        else:
            padded = line + [0] * (width % 2)
            packed = bytes((padded[i] << 4) | padded[i + 1] for i in range(0, len(padded), 2))
        rows.append(packed + bytes(row_bytes - len(packed)))
    pixels = b"".join(rows)

    palette_bytes = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    offset = 14 + 40 + len(palette_bytes)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info_header = struct.pack(
        "<IiiHHIIiiII",
        40,             # biSize
        width,
        height,         # positive: bottom-up
        1,              # biPlanes
        bits,
        0,              # BI_RGB, uncompressed
        len(pixels),    # biSizeImage
        2835,           # 72 dpi, the usual value
        2835,
        colours,        # biClrUsed: the whole palette
        clr_important,
    )
    with open(path, "wb") as f:
        f.write(file_header + info_header + palette_bytes + pixels)


def write_xpm(path, name, rows, legend, hotspot=None):
    """Writes an XPM 3 file with one character per pixel.

    rows are strings of legend keys; legend maps each key to "#RRGGBB" or
    "None" (transparent). Only the keys that occur are written, in legend order.
    """
    height = len(rows)
    width = len(rows[0])
    used = set("".join(rows))
    for r in rows:
        if len(r) != width:
            raise ValueError(f"{path}: ragged row {r!r}")
    missing = used - set(legend)
    if missing:
        raise ValueError(f"{path}: keys without a colour: {sorted(missing)}")
    keys = [k for k in legend if k in used]
    header = f"{width} {height} {len(keys)} 1"
    if hotspot is not None:
        header += f" {hotspot[0]} {hotspot[1]}"
    lines = ["/* XPM */", f"static const char *{name}[] = {{", f'"{header}",']
    for k in keys:
        lines.append(f'"{k} c {legend[k]}",')
    for i, r in enumerate(rows):
        lines.append(f'"{r}"' + ("," if i < height - 1 else ""))
    lines.append("};")
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def write_png(path, rows, legend, scale=1):
    """Writes a pixel map as an indexed PNG, each pixel enlarged to scale x scale.

    rows and legend are as for write_xpm; "None" becomes a fully transparent
    palette entry. The image data is stored in uncompressed deflate blocks, so the
    bytes do not depend on the zlib version at hand.
    """
    keys = [k for k in legend if k in set("".join(rows))]
    index = {k: i for i, k in enumerate(keys)}
    palette = b""
    alpha = b""
    for k in keys:
        colour = legend[k]
        palette += bytes((0, 0, 0)) if colour == "None" else bytes.fromhex(colour[1:])
        alpha += b"\x00" if colour == "None" else b"\xff"
    width = len(rows[0]) * scale
    height = len(rows) * scale
    raw = b""
    for r in rows:
        line = b"\x00" + bytes(index[k] for k in r for _ in range(scale))  # filter type 0
        raw += line * scale

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    stored = b"\x78\x01"
    for start in range(0, len(raw), 65535):
        block = raw[start:start + 65535]
        final = 1 if start + 65535 >= len(raw) else 0
        stored += bytes((final,)) + struct.pack("<HH", len(block), len(block) ^ 0xFFFF) + block
    stored += struct.pack(">I", zlib.adler32(raw))
    header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)  # 8-bit indices, palette
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", palette) +
                chunk(b"tRNS", alpha) + chunk(b"IDAT", stored) + chunk(b"IEND", b""))
