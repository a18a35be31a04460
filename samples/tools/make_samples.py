#!/usr/bin/env python3
"""Writes the sample program folder and the sample finish master.

samples/program: System.Ini, Formdata.ini, BMP/<pattern>.bmp previews of the
HATCH.INI patterns, CALC/. samples/program32: the same for QDMX32 (its
system.ini, HATCH.INI, Check.PRT, BMP/, CALC/). samples/data: ZABMst.Dat and a small office floor
plan twice, as a DXF drawing (plan.dxf, R12, CP932 texts) and as a picture
(plan.bmp, 1 bit, 20 mm a pixel). Text files are CP932 with CR LF line ends,
as the programs and the host read them.

Run from anywhere: python3 samples/tools/make_samples.py
"""
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = os.path.dirname(HERE)
PROGRAM = os.path.join(SAMPLES, "program")
PROGRAM32 = os.path.join(SAMPLES, "program32")
DATA = os.path.join(SAMPLES, "data")


def write_text(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp932"))


def bgr(r, g, b):
    """A colour as the programs store it: 0x00BBGGRR."""
    return r | (g << 8) | (b << 16)


# ---- System.Ini --------------------------------------------------------------

def line_style(colour, plan_type=0, plan_width=1, elv_type=0, elv_width=1):
    return [colour, plan_type, plan_width, elv_type, elv_width]


def hatch(name, density, angle, frame):
    return [name, density, angle, frame]


def system_ini():
    v = []
    v += [bgr(255, 255, 255), bgr(255, 0, 0), bgr(0, 0, 0), bgr(255, 0, 255), bgr(0, 160, 255)]  # 0-4
    v += line_style(bgr(0, 0, 255), 0, 2, 0, 2)          # 5-9 room outline
    v += line_style(bgr(0, 128, 0))                       # 10-14 length take-off
    v += line_style(bgr(255, 128, 0))                     # 15-19 area take-off
    v += hatch("横線", 1, 0, 2)                           # 20-23
    v += line_style(bgr(0, 128, 128))                     # 24-28 floor and roof
    v += hatch("格子", 1, 0, 2)                           # 29-32
    v += line_style(bgr(128, 0, 128), 0, 2, 0, 2)         # 33-37 skirting
    v += line_style(bgr(0, 96, 192))                      # 38-42 wall
    v += hatch("斜線", 1, 0, 2)                           # 43-46
    v += line_style(bgr(160, 96, 0))                      # 47-51 ceiling
    v += hatch("斜め格子", 0, 0, 0)                       # 52-55
    v += line_style(bgr(96, 96, 96), 2, 1, 2, 1)          # 56-60 cornice
    v += line_style(bgr(128, 64, 0), 1, 1, 1, 1)          # 61-65 beam
    v += hatch("逆斜線", 1, 0, 0)                         # 66-69
    v += line_style(bgr(0, 0, 0), 0, 1, 0, 1)             # 70-74 fittings
    v += [2, 2, 2, 2]                                     # 75-78 decimals
    v += [0, 25, 2, "ＭＳ　ゴシック", "ＭＳ　ゴシック"]   # 79-83 formula texts, fonts
    v += [bgr(255, 255, 160), bgr(200, 255, 200), bgr(255, 230, 200), 0]  # 84-87
    v += [bgr(160, 160, 160)]                             # 88 import colour
    v += hatch("なし", 0, 0, 0)                           # 89-92 skirting hatch
    v += [bgr(255, 0, 128), 0, 1, 0, 1]                   # 93-97 depth
    v += [bgr(0, 0, 0), 0]                                # 98-99 text colour, room paint
    assert len(v) == 100, len(v)
    lines = ["[System]"] + ["%d=%s" % (k, val) for k, val in enumerate(v)]
    lines += ["", "[Wheel]", "UPDOWN=1"]
    write_text(os.path.join(PROGRAM, "System.Ini"), lines)
    return v


# ---- QDMX32's program folder -------------------------------------------------------

def program32(v):
    """samples/program32: the measuring program's own folder. Its system.ini
    numbers the keys after "89" its own way: 90 depth colour, 91 to 93 the
    integers after it, 95 text colour ("94" unused)."""
    keys = list(enumerate(v[:90]))
    keys += [(90, v[93]), (91, v[94]), (92, v[95]), (93, v[97]), (95, v[98])]
    lines = ["[System]"] + ["%d=%s" % (k, val) for k, val in keys]
    write_text(os.path.join(PROGRAM32, "system.ini"), lines)
    for name, target in (("HATCH.INI", "HATCH.INI"), ("Check.Prt", "Check.PRT")):
        shutil.copyfile(os.path.join(PROGRAM, name), os.path.join(PROGRAM32, target))
    shutil.copytree(os.path.join(PROGRAM, "BMP"), os.path.join(PROGRAM32, "BMP"), dirs_exist_ok=True)
    os.makedirs(os.path.join(PROGRAM32, "CALC"), exist_ok=True)
    keep = os.path.join(PROGRAM32, "CALC", ".gitkeep")
    if not os.path.exists(keep):
        open(keep, "wb").close()


# ---- Formdata.ini ----------------------------------------------------------------

def formdata_ini():
    write_text(os.path.join(PROGRAM, "Formdata.ini"), [
        "[PDF読込(frmPDF)]",
        "FormSize=10605,13980",
        "FormPosition=900,1200",
        "FormData=0",
        "[frmBeam]",
        "0=600",
        "1=450",
        "2=300",
        "3=1",
    ])


# ---- Check.Prt -------------------------------------------------------------------

def part_file():
    # Written only when missing: the drawing views ship their own copy.
    path = os.path.join(PROGRAM, "Check.Prt")
    if os.path.exists(path):
        return
    # The format the drawing views read: PART name, LINE x1 y1 x2 y2 and
    # ARC cx cy r sa ea (degrees, counter-clockwise), END; "#" starts a comment.
    write_text(path, [
        "# Part symbols of the drawing views, in paper millimetres around the",
        "# base point. The count take-off places \"Check\" at 1 / drawing scale.",
        "PART Check",
        "LINE -2 0.2 -0.6 -1.6",
        "LINE -0.6 -1.6 2.2 2.0",
        "ARC 0 0 3.5 0 360",
        "END",
    ])


# ---- hatch previews ------------------------------------------------------------

def hatch_names():
    path = os.path.join(PROGRAM, "HATCH.INI")
    names = []
    try:
        with open(path, "rb") as f:
            text = f.read().decode("cp932")
    except OSError:
        return ["横線", "縦線", "斜線", "逆斜線", "格子", "斜め格子"]
    in_list = False
    for raw in text.splitlines():
        line = raw.strip()
        if line.startswith("["):
            in_list = line == "[ハッチングパターン名]"
        elif in_list and "=" in line and not line.startswith(";"):
            names.append(line.split("=", 1)[1].strip())
    return names


def pattern_pixel(name, x, y):
    step = 6
    if name == "横線":
        return y % step == 0
    if name == "縦線":
        return x % step == 0
    if name == "斜線":
        return (x - y) % step == 0
    if name == "逆斜線":
        return (x + y) % step == 0
    if name == "格子":
        return x % step == 0 or y % step == 0
    if name == "斜め格子":
        return (x - y) % step == 0 or (x + y) % step == 0
    if name == "破線":
        return y % step == 0 and x % 8 < 5
    if name == "点線":
        return y % step == 0 and x % 4 == 0
    if name == "レンガ":
        return y % 8 == 0 or (x % 12 == (0 if (y // 8) % 2 == 0 else 6))
    if name == "二重線":
        return y % 10 in (0, 2)
    return False


def write_bmp(path, size, pixel):
    """24-bit uncompressed BMP, rows bottom-up, padded to 4 bytes."""
    row = size * 3
    pad = (4 - row % 4) % 4
    data = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            data += b"\x00\x00\x00" if pixel(x, y) else b"\xff\xff\xff"
        data += b"\x00" * pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def previews():
    folder = os.path.join(PROGRAM, "BMP")
    os.makedirs(folder, exist_ok=True)
    for name in hatch_names():
        write_bmp(os.path.join(folder, name + ".bmp"), 32, lambda x, y, n=name: pattern_pixel(n, x, y))


# ---- ZABMst.Dat ---------------------------------------------------------------------

def master():
    rows = []
    # Parts: code, name.
    parts = [("01", "床"), ("02", "巾木"), ("03", "壁"), ("04", "天井"), ("05", "廻り縁"),
             ("06", "建具"), ("07", "屋根"), ("08", "雑")]
    rows += [["A", code, name] for code, name in parts]
    # Finishes: part code, finish code, place, material, standard, unit, quantity kind
    # (1 length, 2 area, 3 wall area, 4 count). Misc-area finishes have no part code.
    rows += [
        ["B", "01", "0101", "床", "フローリング", "t=12", "㎡", "2"],
        ["B", "01", "0102", "床", "ビニル床シート", "t=2.5", "㎡", "2"],
        ["B", "01", "0103", "床", "タイルカーペット", "500角", "㎡", "2"],
        ["B", "02", "0201", "巾木", "ソフト巾木", "H=60", "ｍ", "1"],
        ["B", "02", "0202", "巾木", "木製巾木", "H=75", "ｍ", "1"],
        ["B", "03", "0301", "壁", "PB下地 ビニルクロス", "t=12.5", "㎡", "3"],
        ["B", "03", "0302", "壁", "EP塗装", "", "㎡", "3"],
        ["B", "04", "0401", "天井", "岩綿吸音板", "t=12", "㎡", "2"],
        ["B", "04", "0402", "天井", "PB ビニルクロス", "t=9.5", "㎡", "2"],
        ["B", "05", "0501", "廻り縁", "塩ビ廻り縁", "", "ｍ", "1"],
        ["B", "06", "0601", "建具", "点検口", "450角", "か所", "4"],
        ["B", "07", "0701", "屋根", "ウレタン塗膜防水", "X-2", "㎡", "2"],
        ["B", "07", "0702", "屋根周長", "立上り防水", "H=300", "ｍ", "1"],
        ["B", "", "9901", "雑", "床下点検口", "600角", "か所", "4"],
        ["B", "", "9902", "雑", "笠木", "アルミ", "ｍ", "1"],
    ]
    # Floors.
    rows += [["C", f] for f in ("B1F", "1F", "2F", "3F", "RF")]
    # Finish classes: code, name.
    rows += [["D", "1", "一般居室"], ["D", "2", "水廻り"], ["D", "3", "共用部"], ["D", "4", "外部"]]
    # Part categories: walls, skirtings and roof perimeters, floors and roofs, ceilings, cornices.
    rows += [["E", "03"], ["G", "02"], ["I", "01"], ["I", "07"], ["J", "04"], ["K", "05"]]
    # Fittings: mark, name, W, H, 0 inside / 1 outside, 1 reaches the floor,
    # type code, C, D (mm).
    rows += [
        ["F", "AW1", "アルミ引違い窓", "1800", "1200", "1", "0", "0", "0", "0"],
        ["F", "AW2", "アルミ腰窓", "1200", "900", "1", "0", "0", "0", "0"],
        ["F", "AD1", "アルミ框ドア", "900", "2100", "1", "1", "1", "900", "300"],
        ["F", "WD1", "木製片開き戸", "800", "2000", "0", "1", "0", "0", "0"],
        ["F", "WD2", "木製引戸", "1600", "2000", "0", "1", "2", "800", "200"],
        ["F", "SD1", "鋼製扉(欄間付)", "900", "2400", "0", "1", "9", "900", "400"],
        ["F", "SD2", "鋼製扉(袖付)", "1200", "2100", "0", "1", "10", "300", "2100"],
        ["F", "WW1", "木製窓(額縁付)", "1000", "1000", "0", "0", "11", "1000", "100"],
        ["F", "MR1", "丸窓", "600", "600", "1", "0", "13", "0", "0"],
    ]
    # Kinds the program does not read, kept as the host writes them.
    rows += [["H", "01", "見出し"], ["Z", "999", "予備"]]
    write_text(os.path.join(DATA, "ZABMst.Dat"), ["\t".join(r) for r in rows])


# ---- the floor plan -------------------------------------------------------------------
# A 7 m by 6 m office floor, walls 150 mm thick, doors as gaps with swing
# arcs. The rooms' inner faces are where the sample project's rooms lie
# (the driver's --make-sample): 居間 (0,0)-(4000,3000) and 廊下
# (4000,0)-(7000,1000), open to each other; 事務室 above and 倉庫 beside the
# hall are left for the user to define.

PLAN_W, PLAN_H, WALL = 7000, 6000, 150


def plan_geometry():
    """Lines (x1, y1, x2, y2), arcs (cx, cy, r, start, end) and texts (x, y, height, text) in mm."""
    lines, arcs, texts = [], [], []
    half = WALL / 2

    def wall_h(x1, x2, face, above):  # a horizontal wall with one face on y = face
        y = face + half if above else face - half
        lines.append((x1, y - half, x2, y - half))
        lines.append((x1, y + half, x2, y + half))

    def wall_v(face, y1, y2, right):  # a vertical wall with one face on x = face
        x = face + half if right else face - half
        lines.append((x - half, y1, x - half, y2))
        lines.append((x + half, y1, x + half, y2))

    # Outer walls, the entrance door (900) in the hall's bottom wall at x 5000.
    wall_h(-WALL, 5000, 0, False)
    wall_h(5900, PLAN_W + WALL, 0, False)
    arcs.append((5000, -half, 900, 0, 90))
    wall_h(-WALL, PLAN_W + WALL, PLAN_H, True)
    wall_v(0, -WALL, PLAN_H + WALL, False)
    wall_v(PLAN_W, -WALL, PLAN_H + WALL, True)
    # The wall above 居間 and 倉庫, with the door (800) to 事務室 at x 2000.
    wall_h(0, 2000, 3000, True)
    wall_h(2800, PLAN_W, 3000, True)
    arcs.append((2000, 3000 + half, 800, 0, 90))
    # The hall's top wall, with the door (800) to 倉庫 at x 5500.
    wall_h(4000, 5500, 1000, True)
    wall_h(6300, PLAN_W, 1000, True)
    arcs.append((5500, 1000 + half, 800, 0, 90))
    # Between 居間 and 倉庫.
    wall_v(4000, 1000 + WALL, 3000, True)
    # Windows in the top wall: a third line in the wall.
    for x in (1000, 4000):
        lines.append((x, PLAN_H + half, x + 1800, PLAN_H + half))
    texts += [(300, 2500, 300, "居間"), (4300, 500, 300, "廊下"),
              (300, 5500, 300, "事務室"), (4450, 2500, 300, "倉庫")]
    # A dimension along the bottom for the scale correction.
    lines += [(0, -1000, PLAN_W, -1000), (0, -1200, 0, -800), (PLAN_W, -1200, PLAN_W, -800)]
    texts.append((PLAN_W / 2 - 400, -900, 250, "7000"))
    return lines, arcs, texts


def dxf():
    lines, arcs, texts = plan_geometry()
    out = ["0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009",
           "9", "$DWGCODEPAGE", "3", "ANSI_932", "9", "$INSUNITS", "70", "4",
           "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"]

    def num(v):
        return ("%.3f" % v).rstrip("0").rstrip(".") if v != int(v) else "%d.0" % v

    for x1, y1, x2, y2 in lines:
        out += ["0", "LINE", "8", "WALL", "10", num(x1), "20", num(y1), "30", "0.0",
                "11", num(x2), "21", num(y2), "31", "0.0"]
    for cx, cy, r, sa, ea in arcs:
        out += ["0", "ARC", "8", "DOOR", "10", num(cx), "20", num(cy), "30", "0.0",
                "40", num(r), "50", num(sa), "51", num(ea)]
    for x, y, h, t in texts:
        out += ["0", "TEXT", "8", "TEXT", "10", num(x), "20", num(y), "30", "0.0", "40", num(h), "1", t]
    out += ["0", "ENDSEC", "0", "EOF"]
    write_text(os.path.join(DATA, "plan.dxf"), out)


def plan_bitmap():
    """The walls and doors as a 1-bit picture, 20 mm a pixel, with a 1000 mm margin."""
    lines, arcs, _ = plan_geometry()
    mm_px, margin = 20, 1000
    w = (PLAN_W + 2 * margin) // mm_px
    h = (PLAN_H + 2 * margin + 1000) // mm_px
    ink = [[False] * w for _ in range(h)]

    def dot(x_mm, y_mm):
        px = int(round((x_mm + margin) / mm_px))
        py = int(round((y_mm + margin + 1000) / mm_px))
        for dx in (0, 1):
            for dy in (0, 1):
                if 0 <= px + dx < w and 0 <= py + dy < h:
                    ink[py + dy][px + dx] = True

    import math
    for x1, y1, x2, y2 in lines:
        n = int(max(abs(x2 - x1), abs(y2 - y1)) / (mm_px / 2)) + 1
        for i in range(n + 1):
            dot(x1 + (x2 - x1) * i / n, y1 + (y2 - y1) * i / n)
    for cx, cy, r, sa, ea in arcs:
        n = int(r * math.radians(ea - sa) / (mm_px / 2)) + 1
        for i in range(n + 1):
            a = math.radians(sa + (ea - sa) * i / n)
            dot(cx + r * math.cos(a), cy + r * math.sin(a))
    row = ((w + 31) // 32) * 4
    data = bytearray()
    for y in range(h):  # rows bottom-up: picture y 0 is the drawing's lowest row
        bits = bytearray(row)
        for x in range(w):
            if not ink[y][x]:
                bits[x // 8] |= 0x80 >> (x % 8)  # palette 1 = white
        data += bits
    palette = b"\x00\x00\x00\x00\xff\xff\xff\x00"
    header = struct.pack("<2sIHHI", b"BM", 62 + len(data), 0, 0, 62)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 1, 0, len(data), 1270, 1270, 2, 2)
    with open(os.path.join(DATA, "plan.bmp"), "wb") as f:
        f.write(header + info + palette + data)


def main():
    values = system_ini()
    formdata_ini()
    part_file()
    previews()
    os.makedirs(os.path.join(PROGRAM, "CALC"), exist_ok=True)
    keep = os.path.join(PROGRAM, "CALC", ".gitkeep")
    if not os.path.exists(keep):
        open(keep, "wb").close()
    program32(values)
    master()
    dxf()
    plan_bitmap()


if __name__ == "__main__":
    main()
