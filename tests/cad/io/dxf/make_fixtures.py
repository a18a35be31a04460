#!/usr/bin/env python3
"""Builds the DXF fixtures with ezdxf and records what ezdxf sees in them.

Run from this folder with the system python that has ezdxf (Debian python3-ezdxf):
    /usr/bin/python3 make_fixtures.py
Writes <name>.dxf and <name>.json for each fixture. The JSON holds the
drawing as ezdxf explodes it (blocks, arrays, polylines into lines and arcs),
scaled to millimetres, which the reader tests compare with.
"""
import json
import os
import sys

import ezdxf

from ezdxf_describe import describe

HERE = os.path.dirname(os.path.abspath(__file__))


def add_blocks(doc, r12=False):
    door = doc.blocks.new("DOOR", base_point=(0, 0))
    door.add_line((0, 0), (0, 900), dxfattribs={"layer": "0"})
    door.add_arc((0, 0), 900, 0, 90, dxfattribs={"layer": "0", "color": 0})
    window = doc.blocks.new("WINDOW", base_point=(50, 0))
    window.add_line((0, 0), (1200, 0))
    window.add_line((0, 60), (1200, 60), dxfattribs={"color": 5})
    pair = doc.blocks.new("WINDOW_PAIR")
    pair.add_blockref("WINDOW", (0, 0))
    pair.add_blockref("WINDOW", (1500, 0), dxfattribs={"rotation": 0, "xscale": 0.5})
    col = doc.blocks.new("COLUMN")
    if r12:
        col.add_polyline2d([(0, 0), (300, 0), (300, 300), (0, 300)], close=True)
    else:
        col.add_lwpolyline([(0, 0), (300, 0), (300, 300), (0, 300)], close=True)


def floor_plan(version, codepage, encoding, name, texts_in_u_form=False, fmt="asc"):
    doc = ezdxf.new(version, setup=False)
    doc.encoding = encoding  # ezdxf writes $DWGCODEPAGE from it
    doc.header["$INSUNITS"] = 4
    doc.layers.add("WALL", color=7)
    doc.layers.add("DOOR", color=3, linetype="CONTINUOUS")
    # Layer names cannot hold the \U+ form, so only the CP932 files get a Japanese one.
    text_layer = "TEXT" if encoding == "cp1252" else "文字"
    doc.layers.add(text_layer, color=2)
    furn = doc.layers.add("FURN", color=140)
    if version >= "R2004":  # true colour exists from R2004 on
        furn.rgb = (10, 200, 90)
    add_blocks(doc, version == "R12")
    msp = doc.modelspace()
    # Outer walls.
    walls = [((0, 0), (8000, 0)), ((8000, 0), (8000, 6000)), ((8000, 6000), (0, 6000)), ((0, 6000), (0, 0)),
             ((4000, 0), (4000, 2500)), ((4000, 3400), (4000, 6000))]
    for a, b in walls:
        msp.add_line(a, b, dxfattribs={"layer": "WALL"})
    msp.add_blockref("DOOR", (4000, 2500), dxfattribs={"layer": "DOOR", "rotation": 90, "color": 1})
    msp.add_blockref("DOOR", (1000, 6000), dxfattribs={"layer": "DOOR", "xscale": -1, "rotation": 0})
    msp.add_blockref("WINDOW_PAIR", (500, 0), dxfattribs={"layer": "WALL"})
    cols = msp.add_blockref("COLUMN", (100, 100), dxfattribs={"layer": "WALL"})
    cols.grid(size=(2, 3), spacing=(2000, 2500))
    # Bulged outlines: a bay window and a rounded counter.
    if version == "R12":
        pl = msp.add_polyline2d([(5000, 6000), (6000, 6000), (6000, 7000), (5000, 7000)], close=False,
                                dxfattribs={"layer": "WALL"})
        pl.vertices[1].dxf.bulge = 1.0
        pl.vertices[2].dxf.bulge = -0.5
    else:
        msp.add_lwpolyline([(5000, 6000, 0, 0, 0), (6000, 6000, 0, 0, 1.0), (6000, 7000, 0, 0, -0.5),
                            (5000, 7000, 0, 0, 0)], format="xyseb", dxfattribs={"layer": "WALL"})
        msp.add_lwpolyline([(1000, 1000, 0, 0, 0.4142135623730951), (2000, 1000, 0, 0, 0), (2000, 1500, 0, 0, 0),
                            (1000, 1500, 0, 0, 0)], format="xyseb", close=True, dxfattribs={"layer": "FURN"})
    msp.add_circle((6500, 4500), 250, dxfattribs={"layer": "FURN", "color": 6})
    msp.add_arc((6500, 1500), 400, 30, 200, dxfattribs={"layer": "FURN"})
    # Texts.
    attribs = {"layer": text_layer, "height": 250}
    msp.add_text("居間 LDK", dxfattribs=dict(attribs, insert=(1500, 3000)))
    msp.add_text("寝室%%c600", dxfattribs=dict(attribs, insert=(5500, 3000), rotation=90))
    msp.add_text("①②㈱ 髙橋", dxfattribs=dict(attribs, insert=(5500, 500)))
    if version != "R12":
        mt = msp.add_mtext("{\\fMS Gothic|b1;浴室}\\P2.5m \\L下線\\l", dxfattribs={"layer": text_layer, "char_height": 200})
        mt.set_location((6500, 5500))
        msp.add_ellipse((2000, 4500), major_axis=(600, 0), ratio=0.5, dxfattribs={"layer": "FURN"})
        # On a layer of its own: ezdxf and the reader flatten it differently.
        msp.add_spline([(0, -1000), (1000, -500), (2000, -1000), (3000, -500)], dxfattribs={"layer": "CURVE"})
        h = msp.add_hatch(color=8, dxfattribs={"layer": "FURN"})
        h.paths.add_polyline_path([(7000, 100), (7800, 100), (7800, 900), (7000, 900)], is_closed=True)
        msp.add_solid([(100, 5000), (400, 5000), (100, 5300), (400, 5300)], dxfattribs={"layer": "WALL"})
        msp.add_point((4000, 3000), dxfattribs={"layer": "WALL"})
        dim = msp.add_linear_dim(base=(0, -500), p1=(0, 0), p2=(8000, 0), dxfattribs={"layer": "DOOR"})
        dim.render()
    doc.saveas(os.path.join(HERE, name + ".dxf"), fmt=fmt)
    return name


def units_file(name):
    doc = ezdxf.new("R2000", setup=False)
    doc.header["$INSUNITS"] = 6  # metres
    doc.encoding = "cp932"
    msp = doc.modelspace()
    msp.add_line((0, 0), (1, 2))
    msp.add_circle((2, 2), 0.5)
    msp.add_text("部屋", dxfattribs={"height": 0.25, "insert": (1, 1)})
    doc.saveas(os.path.join(HERE, name + ".dxf"))
    return name


def table_file(name):
    """A schedule as AutoCAD writes it: an ACAD_TABLE whose lines and texts are
    those of its anonymous *T block (ezdxf 0.18 writes no ACAD_TABLE, so the
    entity is spliced in as AutoCAD's R2000 files hold it)."""
    doc = ezdxf.new("R2000", setup=False)
    doc.encoding = "cp932"
    doc.header["$INSUNITS"] = 4
    doc.layers.add("TABLE", color=7)
    blk = doc.blocks.new_anonymous_block(type_char="T")
    # two rows of 300, two columns of 1000; the top left corner at the insert
    for y in (0, -300, -600):
        blk.add_line((0, y), (2000, y), dxfattribs={"layer": "0"})
    for x in (0, 1000, 2000):
        blk.add_line((x, 0), (x, -600), dxfattribs={"layer": "0"})
    for (x, y, t) in ((100, -150, "室名"), (1100, -150, "面積"), (100, -450, "居間"), (1100, -450, "20.5")):
        mt = blk.add_mtext(t, dxfattribs={"layer": "0", "char_height": 120, "attachment_point": 4})
        mt.set_location((x, y))
    msp = doc.modelspace()
    msp.add_line((0, 0), (500, 0), dxfattribs={"layer": "TABLE"})
    path = os.path.join(HERE, name + ".dxf")
    doc.saveas(path)
    cells = ""
    for t in ("室名", "面積", "居間", "20.5"):
        cells += ("171\n1\n172\n0\n173\n0\n174\n0\n175\n1\n176\n1\n 91\n262177\n178\n0\n145\n0.0\n"
                  " 92\n0\n301\nCELL_VALUE\n 93\n6\n 90\n4\n  1\n%s\n300\n\n302\n%s\n304\nACVALUE_END\n"
                  % (t, t))
    table = ("  0\nACAD_TABLE\n  5\nFFF0\n330\n%s\n100\nAcDbEntity\n  8\nTABLE\n100\nAcDbBlockReference\n"
             "  2\n%s\n 10\n3000.0\n 20\n4000.0\n 30\n0.0\n100\nAcDbTable\n280\n0\n342\n0\n343\n%s\n"
             " 11\n1.0\n 21\n0.0\n 31\n0.0\n 90\n22\n 91\n2\n 92\n2\n 93\n0\n 94\n0\n 95\n0\n 96\n0\n"
             "141\n300.0\n141\n300.0\n142\n1000.0\n142\n1000.0\n%s"
             % (doc.modelspace().block_record_handle, blk.name, blk.block_record_handle, cells))
    with open(path, "r", encoding="cp932") as f:
        text = f.read()
    at = text.index("ENTITIES")
    end = text.index("  0\nENDSEC", at)
    text = text[:end] + table + text[end:]
    with open(path, "w", encoding="cp932", newline="\r\n") as f:
        f.write(text)
    return None  # ezdxf has no view of the table to compare with


FIXTURES = {
    "plan_r2000_cp932": lambda n: floor_plan("R2000", "ANSI_932", "cp932", n),
    "plan_r2000_uescape": lambda n: floor_plan("R2000", "ANSI_1252", "cp1252", n),
    "plan_r12_cp932": lambda n: floor_plan("R12", "ANSI_932", "cp932", n),
    "plan_r2018_utf8": lambda n: floor_plan("R2018", "ANSI_1252", "utf8", n),
    "units_metres": units_file,
    # Binary DXF: two-byte group codes from R13 on, one byte before.
    "plan_r2000_binary": lambda n: floor_plan("R2000", "ANSI_932", "cp932", n, fmt="bin"),
    "plan_r12_binary": lambda n: floor_plan("R12", "ANSI_932", "cp932", n, fmt="bin"),
    "table_r2000": table_file,
}


def main():
    # Names on the command line rebuild only those fixtures.
    wanted = sys.argv[1:] or list(FIXTURES)
    names = [FIXTURES[n](n) for n in wanted]
    for n in filter(None, names):
        out = describe(os.path.join(HERE, n + ".dxf"))
        with open(os.path.join(HERE, n + ".json"), "w", encoding="utf-8") as f:
            json.dump(out, f, ensure_ascii=False, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
