#!/usr/bin/env python3
"""What ezdxf sees in a DXF file, as JSON on stdout (exit 3 on audit errors).

Blocks, arrays and polylines are exploded into lines and arcs, coordinates
scaled to millimetres. Entities on layer CURVE are only counted.
    /usr/bin/python3 ezdxf_describe.py drawing.dxf
"""
import json
import math
import re
import sys

import ezdxf
from ezdxf import units


def r(v):
    return round(v, 4)


def unescape(text):
    # ezdxf 0.18 leaves the \\U+XXXX form in plain_text().
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)


def describe(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    if auditor.has_errors:
        for e in auditor.errors:
            print("audit error %s: %s" % (e.code, e.message), file=sys.stderr)
        sys.exit(3)
    scale = units.conversion_factor(doc.units, units.MM) if doc.units else 1.0
    out = {"lines": [], "arcs": [], "circles": [], "texts": [], "ellipses": [], "points": [], "solids": 0,
           "hatches": 0, "splines": 0, "curves": 0, "dimensions": [], "layers": sorted(l.dxf.name for l in doc.layers)}

    def explode(e):
        t = e.dxftype()
        if t == "INSERT":
            inserts = list(e.multi_insert()) if e.mcount > 1 else [e]
            for ins in inserts:
                for v in ins.virtual_entities():
                    explode(v)
            for a in e.attribs:
                explode(a)
        elif t in ("LWPOLYLINE", "POLYLINE"):
            for v in e.virtual_entities():
                explode(v)
        elif e.dxf.layer == "CURVE":
            out["curves"] += 1
        elif t == "LINE":
            s, f = e.dxf.start, e.dxf.end
            out["lines"].append([r(s.x * scale), r(s.y * scale), r(f.x * scale), r(f.y * scale)])
        elif t == "ARC":
            # Mirrored inserts give arcs in a flipped object coordinate system.
            c = e.ocs().to_wcs(e.dxf.center)
            sp, ep = e.start_point, e.end_point
            if e.dxf.extrusion.z < 0:
                sp, ep = ep, sp
            a0 = math.degrees(math.atan2(sp.y - c.y, sp.x - c.x)) % 360
            a1 = math.degrees(math.atan2(ep.y - c.y, ep.x - c.x)) % 360
            out["arcs"].append([r(c.x * scale), r(c.y * scale), r(e.dxf.radius * scale), r(a0), r(a1)])
        elif t == "CIRCLE":
            c = e.ocs().to_wcs(e.dxf.center)
            out["circles"].append([r(c.x * scale), r(c.y * scale), r(e.dxf.radius * scale)])
        elif t == "ELLIPSE":
            c, m = e.dxf.center, e.dxf.major_axis
            out["ellipses"].append([r(c.x * scale), r(c.y * scale), r(m.x * scale), r(m.y * scale), r(e.dxf.ratio)])
        elif t in ("TEXT", "ATTRIB"):
            p = e.ocs().to_wcs(e.dxf.insert)
            out["texts"].append([unescape(e.plain_text()), r(p.x * scale), r(p.y * scale), r(e.dxf.height * scale)])
        elif t == "MTEXT":
            p = e.dxf.insert
            out["texts"].append([unescape(e.plain_text()), r(p.x * scale), r(p.y * scale), r(e.dxf.char_height * scale)])
        elif t == "POINT":
            p = e.dxf.location
            out["points"].append([r(p.x * scale), r(p.y * scale)])
        elif t == "SOLID":
            out["solids"] += 1
        elif t == "HATCH":
            out["hatches"] += 1
        elif t == "SPLINE":
            out["splines"] += 1
        elif t == "DIMENSION":
            a, b = e.dxf.defpoint2, e.dxf.defpoint3
            out["dimensions"].append([r(a.x * scale), r(a.y * scale), r(b.x * scale), r(b.y * scale),
                                      r(e.get_measurement() * scale)])

    for e in doc.modelspace():
        explode(e)
    for k in ("lines", "arcs", "circles", "texts", "ellipses", "points", "dimensions"):
        out[k].sort()
    return out


if __name__ == "__main__":
    json.dump(describe(sys.argv[1]), sys.stdout, ensure_ascii=False, sort_keys=True)
