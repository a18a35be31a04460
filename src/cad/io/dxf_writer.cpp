/*
 * Turns a Drawing into the bytes of a complete ASCII DXF file and saves them. Out appends group
 * code and value lines to a string and hands out handles, and Writer walks the drawing and decides
 * which groups to emit. Writer::run first settles the layer and line type names and the record
 * handles, because every entity head refers to them. It then builds the entities, the tables and
 * blocks, the objects and the header in separate buffers that share one handle counter, and joins
 * them in file order with the header in front. The whole file is in memory before saveDxfFile
 * passes it on to be written.
 */
#include "cad/io/dxf_writer.h"

#include "cad/io/io_common.h"
#include "platform/safe_write.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace qdmx::cad::dxf {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Output buffer and handle counter in one. Each value method writes a complete pair, a code line
// and a value line, both ended by CR LF; code() alone writes half a pair and must be followed by
// its value. Moving s away does not reset next, so handles stay unique across the buffers that
// run() builds.
class Out {
 public:
  std::string s;
  unsigned next = 0x20;  // handles below are reserved for the fixed objects

  unsigned handle() { return next++; }
  void code(int c) {
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "%3d\r\n", c);
    s.append(buf, n);
  }
  // The value is written unchanged, so it must hold no line break: one would be read as the next
  // group code and shift every pair after it.
  void str(int c, std::string_view v) {
    code(c);
    s.append(v);
    s.append("\r\n");
  }
  void bytes(int c, const QByteArray& v) { str(c, std::string_view(v.constData(), v.size())); }
  // Writes the shortest digits that read back as the same double, with a point whatever the
  // locale. Whole numbers get ".0" to stay recognisable as reals: 5 becomes "5.0", while 0.25 and
  // 1e+30 are left alone.
  void num(int c, double v) {
    code(c);
    // "inf" and "nan" are not numbers to a DXF reader (parseDouble refuses them too), so they are
    // written as zero.
    if (!std::isfinite(v)) v = 0;
    if (v == 0) v = 0;  // no "-0"
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string_view t(buf, r.ptr - buf);
    s.append(t);
    if (t.find_first_of(".e") == std::string_view::npos) s.append(".0");
    s.append("\r\n");
  }
  void integer(int c, long long v) {
    code(c);
    s.append(std::to_string(v));
    s.append("\r\n");
  }
  // Handles are hexadecimal without a prefix: the first one given out, 0x20, is written as 20.
  void hex(int c, unsigned h) {
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "%X", h);
    str(c, std::string_view(buf, n));
  }
  // The coordinates of a point sit ten codes apart, so point(11, p) writes 11, 21 and 31. The
  // drawing is flat, hence z is zero.
  void point(int c, Point p) {
    num(c, p.x);
    num(c + 10, p.y);
    num(c + 20, 0.0);
  }
};

// \U+XXXX for what CP932 cannot hold.
void unicodeFallback(char32_t cp, QByteArray& out) {
  // The escape has room for four hex digits only, and a fifth would be read back as ordinary text
  // following the character.
  if (cp > 0xFFFF) {
    out.append('?');
    return;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\U+%04X", static_cast<unsigned>(cp));
  out.append(buf);
}

// Encodes a string for the file so that decodeTextEscapes gives the same percent signs back.
// "50%%" is written as "50%%%%%%", two groups of three that each read back as one sign; a single
// "%" needs no change.
QByteArray encodeText(const QString& t) {
  QString s = t;
  s.replace(QLatin1String("%%"), QLatin1String("%%%%%%"));  // "%%%" reads back as one '%'
  return io::encodeCp932(s, &unicodeFallback);
}

// Makes a name usable as a symbol table name: "A/B" becomes "A_B", and a name of blanks only
// becomes "LAYER". Different names can end up equal, so run() looks for clashes after this step,
// not before. Line type names pass through here as well.
QString layerNameFor(const QString& n) {
  QString s = n.trimmed();
  if (s.isEmpty()) s = QStringLiteral("LAYER");
  for (QChar& c : s)
    if (QStringLiteral("<>/\\\":;?*|=`,").contains(c) || c.unicode() < 0x20) c = QLatin1Char('_');
  return s;
}

// Holds the state of one export. The drawing is kept by reference and must outlive the writer.
// run() appends to the name lists without clearing them, so each writer is good for one run.
struct Writer {
  const Drawing& d;
  Out o;
  // Encoded names in the order of d.layers, so that an entity's layer number indexes them
  // directly; ltNames does the same for d.lineTypes. Leaving an entry out would move every later
  // entity to the wrong name.
  std::vector<QByteArray> layerNames;
  std::vector<QByteArray> ltNames;
  unsigned modelRecord = 0, paperRecord = 0;

  explicit Writer(const Drawing& dr) : d(dr) {}

  // Writes the groups shared by all entities, then the marker of the entity's own subclass. The
  // caller must follow at once with the groups of that subclass. Each call uses up one handle, so
  // it has to come after the checks that may drop an entity.
  void entityHead(const char* type, const Entity& e, const char* subclass) {
    o.str(0, type);
    o.hex(5, o.handle());
    o.hex(330, modelRecord);
    o.str(100, "AcDbEntity");
    // A layer number out of range falls back to the first layer, so that the entity never names a
    // layer missing from the table.
    int layer = (e.layer >= 0 && e.layer < static_cast<int>(layerNames.size())) ? e.layer : 0;
    o.bytes(8, layerNames.empty() ? QByteArray("0") : layerNames[layer]);
    // Line type 0 writes no group 6, and an entity without one takes the line type of its layer.
    if (e.lineType > 0 && e.lineType < static_cast<int>(ltNames.size())) o.bytes(6, ltNames[e.lineType]);
    // Anything outside 1 to 255 is written as colour 7. A true colour goes out in addition, so
    // readers that know only indexed colours still have one to use.
    int aci = (e.color.aci >= 1 && e.color.aci <= 255) ? e.color.aci : 7;
    o.integer(62, aci);
    if (e.color.rgb >= 0) o.integer(420, e.color.rgb & 0xFFFFFF);
    // Widths are in hundredths of a millimetre and capped at 211: 0.25 mm gives 25. A negative
    // width means none was set, and the group is left out.
    if (e.lineWeightMm >= 0) o.integer(370, std::lround(std::min(2.11, e.lineWeightMm) * 100));
    o.str(100, subclass);
  }

  void line(const Entity& e, Point a, Point b) {
    entityHead("LINE", e, "AcDbLine");
    o.point(10, a);
    o.point(11, b);
  }

  // Position and rotation come as arguments, not from the entity, so that dimension() can place
  // its label with them; height, width factor and alignment are taken from e.
  void text(const Entity& e, Point at, const QString& value, double rotation) {
    // TEXT holds one line; further lines go below the first.
    const QStringList lines = value.split(QLatin1Char('\n'));
    // A text without a usable height would be invisible, so 2.5 stands in. The line spacing below
    // follows from the same value.
    const double h = e.height > 0 ? e.height : 2.5;
    const double r = rotation * kPi / 180;
    for (int i = 0; i < lines.size(); ++i) {
      if (lines[i].isEmpty()) continue;  // a blank line (an MTEXT's closing \P) keeps its room only
      // Each line moves 1.6 text heights at right angles to the writing direction. With h 2.5 and
      // no rotation the second line lies 4 units lower; at 90 degrees it lies 4 units to the
      // right.
      Point p{at.x + std::sin(r) * h * 1.6 * i, at.y - std::cos(r) * h * 1.6 * i};
      entityHead("TEXT", e, "AcDbText");
      o.point(10, p);
      o.num(40, h);
      o.bytes(1, encodeText(lines[i]));
      if (rotation != 0) o.num(50, rotation);
      if (e.widthFactor > 0 && e.widthFactor != 1) o.num(41, e.widthFactor);
      o.str(7, kJapaneseStyle);
      // The clamps limit the alignment to left, centre and right, and to the four vertical
      // positions.
      const int ha = std::clamp(e.hAlign, 0, 2);
      const int va = std::clamp(e.vAlign, 0, 3);
      if (ha) o.integer(72, ha);
      // Once a text is aligned, readers place it by the second point and not by group 10, so it
      // must be present. Left-aligned baseline text needs none.
      if (ha || va) o.point(11, p);
      // The subclass marker comes a second time on purpose: in TEXT the vertical alignment belongs
      // to a second AcDbText section.
      o.str(100, "AcDbText");
      if (va) o.integer(73, va);
    }
  }

  // Writes a dimension as plain lines and text, not as a DIMENSION entity. Parts that came with it
  // are written as they are; otherwise two extension lines, the dimension line and the label are
  // built from its points.
  void dimension(const Entity& e) {
    if (!e.parts.empty()) {
      for (const Entity& p : e.parts) entity(p);
      return;
    }
    Point a = e.p[2], b = e.p[3], on = e.p[0];
    double dx, dy;
    // Without a direction there is no dimension line to project onto, and nothing is written for
    // this entity.
    if (!e.dimensionDirection(dx, dy)) return;
    // Drops q at a right angle onto the line through `on`. This holds only while (dx, dy) has
    // length 1. With `on` at (0, 10) and direction (1, 0), the point (4, 3) lands on (4, 10).
    auto project = [&](Point q) {
      double t = (q.x - on.x) * dx + (q.y - on.y) * dy;
      return Point{on.x + dx * t, on.y + dy * t};
    };
    Point a2 = project(a), b2 = project(b);
    line(e, a, a2);
    line(e, b, b2);
    line(e, a2, b2);
    if (!e.text.isEmpty()) {
      // The copy keeps the layer, colour and height of the dimension, while the label itself is
      // centred whatever the entity says.
      Entity t = e;
      t.hAlign = 1;
      t.vAlign = 1;
      // A text position of exactly (0, 0) counts as not set, and the label then goes to the middle
      // of the dimension line.
      Point at = (e.p[1].x != 0 || e.p[1].y != 0) ? e.p[1] : Point{(a2.x + b2.x) / 2, (a2.y + b2.y) / 2};
      double rot = std::atan2(dy, dx) * 180 / kPi;
      // A line drawn from right to left has 180 degrees, which becomes 360 and then 0; -90 becomes
      // 90. The small margin keeps a vertical label at 90 when rounding puts it slightly above.
      if (rot > 90.0001 || rot <= -90) rot += 180;  // keep it readable
      if (rot >= 360) rot -= 360;
      text(t, at, e.text, rot);
    }
  }

  void entity(const Entity& e) {
    switch (e.kind) {
      case EntityKind::Line:
        line(e, e.p[0], e.p[1]);
        break;
      case EntityKind::Circle:
        entityHead("CIRCLE", e, "AcDbCircle");
        o.point(10, e.p[0]);
        o.num(40, e.radius);
        break;
      case EntityKind::Arc:
        // An ARC is a circle section followed by an arc section, so the angles must come after the
        // second marker.
        entityHead("ARC", e, "AcDbCircle");
        o.point(10, e.p[0]);
        o.num(40, e.radius);
        o.str(100, "AcDbArc");
        o.num(50, e.startAngle);
        o.num(51, e.endAngle);
        break;
      case EntityKind::Ellipse:
        entityHead("ELLIPSE", e, "AcDbEllipse");
        o.point(10, e.p[0]);
        o.point(11, e.p[1]);
        o.num(210, 0.0);
        o.num(220, 0.0);
        o.num(230, 1.0);
        // The ratio is that of the minor to the major axis; it may not exceed 1, and 0 would
        // flatten the ellipse to a line.
        o.num(40, std::clamp(e.ratio, 1e-6, 1.0));
        o.num(41, e.startAngle);
        o.num(42, e.endAngle);
        break;
      case EntityKind::Polyline: {
        std::vector<Point> pts = e.points;
        bool closed = e.closed;
        // A repeated first point is the control's way of closing.
        if (pts.size() >= 3 && std::hypot(pts.front().x - pts.back().x, pts.front().y - pts.back().y) < 1e-9) {
          pts.pop_back();
          closed = true;
        }
        // Checked before the head is written, so that no polyline goes out with fewer than two
        // vertices.
        if (pts.size() < 2) break;
        entityHead("LWPOLYLINE", e, "AcDbPolyline");
        o.integer(90, static_cast<long long>(pts.size()));
        o.integer(70, closed ? 1 : 0);
        o.num(43, 0.0);
        for (const Point& p : pts) {
          o.num(10, p.x);
          o.num(20, p.y);
        }
        break;
      }
      case EntityKind::Point:
        entityHead("POINT", e, "AcDbPoint");
        o.point(10, e.p[0]);
        break;
      case EntityKind::Text:
        text(e, e.p[0], e.text, e.rotation);
        break;
      case EntityKind::Solid:
        entityHead("SOLID", e, "AcDbTrace");
        o.point(10, e.p[0]);
        o.point(11, e.p[1]);
        // The third and fourth corners change places: SOLID lists its corners in zigzag order, and
        // writing them around the outline would draw a bow tie.
        o.point(12, e.p[3]);
        o.point(13, e.p[2]);
        break;
      case EntityKind::Hatch:
        hatch(e);
        break;
      case EntityKind::Dimension:
        dimension(e);
        break;
    }
  }

  // Writes the loops as closed polyline boundaries. A repeated end point is removed first because
  // group 73 already closes the loop, and loops with fewer than three points left enclose no area
  // and are dropped.
  void hatch(const Entity& e) {
    std::vector<std::vector<Point>> loops;
    for (const auto& l : e.loops) {
      std::vector<Point> pts = l;
      if (pts.size() >= 2 && std::hypot(pts.front().x - pts.back().x, pts.front().y - pts.back().y) < 1e-9)
        pts.pop_back();
      if (pts.size() >= 3) loops.push_back(std::move(pts));
    }
    if (loops.empty()) return;
    // Two fills exist in the output: solid, and the ANSI31 line pattern, which stands in for every
    // other pattern name.
    const bool solid = e.text.compare(QLatin1String("SOLID"), Qt::CaseInsensitive) == 0;
    entityHead("HATCH", e, "AcDbHatch");
    o.point(10, {0, 0});
    o.num(210, 0.0);
    o.num(220, 0.0);
    o.num(230, 1.0);
    o.str(2, solid ? "SOLID" : "ANSI31");
    o.integer(70, solid ? 1 : 0);
    o.integer(71, 0);
    // The count covers only the loops that were kept. Readers rely on it, and on the vertex count
    // of each loop, to find where the next part begins.
    o.integer(91, static_cast<long long>(loops.size()));
    for (size_t i = 0; i < loops.size(); ++i) {
      o.integer(92, i == 0 ? 3 : 2);  // polyline; the first is the outer one
      o.integer(72, 0);
      o.integer(73, 1);
      o.integer(93, static_cast<long long>(loops[i].size()));
      for (const Point& p : loops[i]) {
        o.num(10, p.x);
        o.num(20, p.y);
      }
      o.integer(97, 0);
    }
    o.integer(75, 0);
    o.integer(76, 1);
    if (!solid) {
      o.num(52, 0.0);
      o.num(41, 1.0);
      o.integer(77, 0);
      o.integer(78, 1);
      o.num(53, 45.0);
      o.num(43, 0.0);
      o.num(44, 0.0);
      // The offset from one hatch line to the next, at right angles to their 45 degrees: about
      // (-2.245, 2.245), which has a length of 3.175.
      o.num(45, -3.175 * std::sqrt(0.5));
      o.num(46, 3.175 * std::sqrt(0.5));
      o.integer(79, 0);
    }
    o.integer(98, 0);
  }

  // Finds the box around the entities for the header and the initial view. Circles and arcs count
  // with their full radius, so an arc's box may be larger than the arc.
  void extents(Point& lo, Point& hi) const {
    lo = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    // The box starts inside out, so the first point added sets both corners.
    hi = {-lo.x, -lo.y};
    auto add = [&](Point p) {
      lo.x = std::min(lo.x, p.x);
      lo.y = std::min(lo.y, p.y);
      hi.x = std::max(hi.x, p.x);
      hi.y = std::max(hi.y, p.y);
    };
    for (const Entity& e : d.entities) {
      switch (e.kind) {
        case EntityKind::Circle:
        case EntityKind::Arc:
          add({e.p[0].x - e.radius, e.p[0].y - e.radius});
          add({e.p[0].x + e.radius, e.p[0].y + e.radius});
          break;
        case EntityKind::Polyline:
          for (const Point& p : e.points) add(p);
          break;
        case EntityKind::Hatch:
          for (const auto& l : e.loops)
            for (const Point& p : l) add(p);
          break;
        case EntityKind::Line:
        case EntityKind::Solid:
        case EntityKind::Dimension:
          for (const Point& p : e.p) add(p);
          break;
        default:
          add(e.p[0]);
          break;
      }
    }
    // Still inside out means no point was added; an empty drawing gets a box of zero size at the
    // origin.
    if (lo.x > hi.x) lo = hi = {0, 0};
  }

  void tableHead(const char* name, unsigned h, int count) {
    o.str(0, "TABLE");
    o.str(2, name);
    o.hex(5, h);
    o.hex(330, 0);
    o.str(100, "AcDbSymbolTable");
    o.integer(70, count);
  }
  // Starts a table record with a fresh handle and the table as its owner. Records with a fixed
  // handle, or with another code for it, write their heads themselves.
  void recordHead(const char* type, unsigned table, const char* subclass) {
    o.str(0, type);
    o.hex(5, o.handle());
    o.hex(330, table);
    o.str(100, "AcDbSymbolTableRecord");
    o.str(100, subclass);
  }

  // Builds the whole file. The order of the steps differs from the order of the sections, because
  // the header needs results that exist only after the rest is written.
  QByteArray run() {
    // Fixed handles: tables 1..9, dictionaries A..B, block records C..D.
    const unsigned hVport = 1, hLtype = 2, hLayer = 3, hStyle = 4, hView = 5, hUcs = 6, hAppid = 7,
                   hDimstyle = 8, hBlockRec = 9, hRootDict = 0xA, hGroupDict = 0xB;
    modelRecord = 0xC;
    paperRecord = 0xD;

    // Names compare without case in DXF; a clash gets a number.
    QStringList used;
    for (const Layer& l : d.layers) {
      QString n = layerNameFor(l.name);
      // The comparison ignores case, so "Wall" and "WALL" become "Wall" and "WALL_2"; a third one
      // gets "_3".
      for (int k = 2; used.contains(n, Qt::CaseInsensitive); ++k) n = layerNameFor(l.name) + QStringLiteral("_%1").arg(k);
      used.push_back(n);
      layerNames.push_back(encodeText(n));
    }
    // Entities must be able to name some layer, so a drawing without layers gets layer 0, and the
    // layer table below then writes defaults for it.
    if (layerNames.empty()) layerNames.push_back("0");
    for (const LineType& t : d.lineTypes) {
      QString n = layerNameFor(t.name).toUpper();
      ltNames.push_back(encodeText(n));
    }
    std::string body;
    // Entities first into their own buffer, so $HANDSEED can be known.
    Out header;
    std::swap(o.s, body);
    o.s.clear();
    o.str(0, "SECTION");
    o.str(2, "ENTITIES");
    for (const Entity& e : d.entities) entity(e);
    o.str(0, "ENDSEC");
    std::string entities;
    // Swapping with an empty string takes the finished section and leaves o.s empty for the next
    // one, while the handle counter runs on.
    std::swap(o.s, entities);

    // Tables, blocks, objects.
    o.str(0, "SECTION");
    o.str(2, "TABLES");
    tableHead("VPORT", hVport, 1);
    Point lo, hi;
    extents(lo, hi);
    recordHead("VPORT", hVport, "AcDbViewportTableRecord");
    o.str(2, "*ACTIVE");
    o.integer(70, 0);
    o.num(10, 0.0); o.num(20, 0.0);
    o.num(11, 1.0); o.num(21, 1.0);
    o.num(12, (lo.x + hi.x) / 2); o.num(22, (lo.y + hi.y) / 2);
    o.num(13, 0.0); o.num(23, 0.0);
    o.num(14, 10.0); o.num(24, 10.0);
    o.num(15, 10.0); o.num(25, 10.0);
    o.num(16, 0.0); o.num(26, 0.0); o.num(36, 1.0);
    o.num(17, 0.0); o.num(27, 0.0); o.num(37, 0.0);
    // The view is a tenth taller than the drawing: a height of 200 gives 220. The minimum of 1
    // keeps an empty or perfectly flat drawing from getting a view of no height.
    o.num(40, std::max(1.0, (hi.y - lo.y) * 1.1));
    o.num(41, 1.5);
    o.num(42, 50.0);
    o.num(43, 0.0); o.num(44, 0.0);
    o.num(50, 0.0); o.num(51, 0.0);
    o.integer(71, 0); o.integer(72, 100); o.integer(73, 1); o.integer(74, 3);
    o.integer(75, 0); o.integer(76, 0); o.integer(77, 0); o.integer(78, 0);
    o.str(0, "ENDTAB");

    // The two extra records are ByBlock and ByLayer, written first and not part of the drawing's
    // own list.
    tableHead("LTYPE", hLtype, static_cast<int>(d.lineTypes.size()) + 2);
    for (const char* special : {"ByBlock", "ByLayer"}) {
      recordHead("LTYPE", hLtype, "AcDbLinetypeTableRecord");
      o.str(2, special);
      o.integer(70, 0);
      o.str(3, "");
      o.integer(72, 65);
      o.integer(73, 0);
      o.num(40, 0.0);
    }
    for (size_t i = 0; i < d.lineTypes.size(); ++i) {
      const LineType& t = d.lineTypes[i];
      recordHead("LTYPE", hLtype, "AcDbLinetypeTableRecord");
      o.bytes(2, ltNames[i]);
      o.integer(70, 0);
      o.bytes(3, encodeText(t.description));
      o.integer(72, 65);
      o.integer(73, static_cast<long long>(t.pattern.size()));
      // The pattern length adds dashes and gaps alike, and gaps are negative: 5, -2 gives 7.
      double total = 0;
      for (double v : t.pattern) total += std::fabs(v);
      o.num(40, total);
      for (double v : t.pattern) {
        o.num(49, v);
        o.integer(74, 0);
      }
    }
    o.str(0, "ENDTAB");

    tableHead("LAYER", hLayer, static_cast<int>(layerNames.size()));
    for (size_t i = 0; i < layerNames.size(); ++i) {
      recordHead("LAYER", hLayer, "AcDbLayerTableRecord");
      o.bytes(2, layerNames[i]);
      const Layer* l = i < d.layers.size() ? &d.layers[i] : nullptr;
      o.integer(70, l && l->frozen ? 1 : 0);
      int aci = l ? std::clamp(l->color.aci, 1, 255) : 7;
      // DXF marks a layer as off by a negative colour number. The clamp to at least 1 matters
      // here, since a colour of 0 could not carry the sign.
      o.integer(62, l && l->off ? -aci : aci);
      if (l && l->color.rgb >= 0) o.integer(420, l->color.rgb & 0xFFFFFF);
      int lt = l ? d.findLineType(l->lineType) : 0;
      o.bytes(6, ltNames[lt >= 0 ? lt : 0]);
      // A layer without a width of its own gets -3, the default width.
      o.integer(370, l && l->lineWeightMm >= 0 ? std::lround(std::min(2.11, l->lineWeightMm) * 100) : -3);
    }
    o.str(0, "ENDTAB");

    tableHead("STYLE", hStyle, 2);
    recordHead("STYLE", hStyle, "AcDbTextStyleTableRecord");
    o.str(2, "Standard");
    o.integer(70, 0); o.num(40, 0.0); o.num(41, 1.0); o.num(50, 0.0); o.integer(71, 0); o.num(42, 2.5);
    o.str(3, "txt");
    o.str(4, "");
    recordHead("STYLE", hStyle, "AcDbTextStyleTableRecord");
    o.str(2, kJapaneseStyle);
    o.integer(70, 0); o.num(40, 0.0); o.num(41, 1.0); o.num(50, 0.0); o.integer(71, 0); o.num(42, 2.5);
    o.str(3, "msgothic.ttc");
    o.str(4, "");
    o.str(0, "ENDTAB");

    tableHead("VIEW", hView, 0);
    o.str(0, "ENDTAB");
    tableHead("UCS", hUcs, 0);
    o.str(0, "ENDTAB");

    tableHead("APPID", hAppid, 1);
    recordHead("APPID", hAppid, "AcDbRegAppTableRecord");
    o.str(2, "ACAD");
    o.integer(70, 0);
    o.str(0, "ENDTAB");

    tableHead("DIMSTYLE", hDimstyle, 1);
    o.str(100, "AcDbDimStyleTable");
    o.integer(71, 0);
    o.str(0, "DIMSTYLE");
    // A DIMSTYLE record carries its handle in group 105 instead of 5, which is why recordHead is
    // not used.
    o.hex(105, o.handle());
    o.hex(330, hDimstyle);
    o.str(100, "AcDbSymbolTableRecord");
    o.str(100, "AcDbDimStyleTableRecord");
    o.str(2, "Standard");
    o.integer(70, 0);
    o.str(0, "ENDTAB");

    tableHead("BLOCK_RECORD", hBlockRec, 2);
    for (auto [h, name] : {std::pair<unsigned, const char*>{modelRecord, "*Model_Space"},
                           std::pair<unsigned, const char*>{paperRecord, "*Paper_Space"}}) {
      o.str(0, "BLOCK_RECORD");
      // These handles were fixed at the start because every entity already names modelRecord as
      // its owner; a fresh handle here would leave them all without one.
      o.hex(5, h);
      o.hex(330, hBlockRec);
      o.str(100, "AcDbSymbolTableRecord");
      o.str(100, "AcDbBlockTableRecord");
      o.str(2, name);
    }
    o.str(0, "ENDTAB");
    o.str(0, "ENDSEC");

    o.str(0, "SECTION");
    o.str(2, "BLOCKS");
    // Both spaces need a block besides their record, though it holds nothing: the model's entities
    // stand in the ENTITIES section.
    for (auto [rec, name] : {std::pair<unsigned, const char*>{modelRecord, "*Model_Space"},
                             std::pair<unsigned, const char*>{paperRecord, "*Paper_Space"}}) {
      const bool paper = rec == paperRecord;
      o.str(0, "BLOCK");
      o.hex(5, o.handle());
      o.hex(330, rec);
      o.str(100, "AcDbEntity");
      if (paper) o.integer(67, 1);
      o.str(8, "0");
      o.str(100, "AcDbBlockBegin");
      o.str(2, name);
      o.integer(70, 0);
      o.point(10, {0, 0});
      o.str(3, name);
      o.str(1, "");
      o.str(0, "ENDBLK");
      o.hex(5, o.handle());
      o.hex(330, rec);
      o.str(100, "AcDbEntity");
      if (paper) o.integer(67, 1);
      o.str(8, "0");
      o.str(100, "AcDbBlockEnd");
    }
    o.str(0, "ENDSEC");
    std::string tablesAndBlocks;
    std::swap(o.s, tablesAndBlocks);

    o.str(0, "SECTION");
    o.str(2, "OBJECTS");
    o.str(0, "DICTIONARY");
    o.hex(5, hRootDict);
    o.hex(330, 0);
    o.str(100, "AcDbDictionary");
    o.integer(281, 1);
    o.str(3, "ACAD_GROUP");
    o.hex(350, hGroupDict);
    o.str(0, "DICTIONARY");
    o.hex(5, hGroupDict);
    o.hex(330, hRootDict);
    o.str(100, "AcDbDictionary");
    o.integer(281, 1);
    o.str(0, "ENDSEC");
    o.str(0, "EOF");
    std::string objects;
    std::swap(o.s, objects);

    // Header last: it names the next free handle and the extents.
    o.str(0, "SECTION");
    o.str(2, "HEADER");
    o.str(9, "$ACADVER");
    // This version sorts below 1021, so a reader goes by the code page that follows, and that has
    // to match the CP932 bytes of encodeText.
    o.str(1, "AC1015");
    o.str(9, "$DWGCODEPAGE");
    o.str(3, "ANSI_932");
    o.str(9, "$INSBASE");
    o.point(10, {0, 0});
    o.str(9, "$EXTMIN");
    o.point(10, lo);
    o.str(9, "$EXTMAX");
    o.point(10, hi);
    o.str(9, "$TEXTSTYLE");
    // Must name a style from the STYLE table; the texts refer to the same one.
    o.str(7, kJapaneseStyle);
    o.str(9, "$INSUNITS");
    o.integer(70, 4);
    o.str(9, "$MEASUREMENT");
    o.integer(70, 1);
    o.str(9, "$HANDSEED");
    // Read after all the other sections are built, so the seed lies above every handle in the
    // file.
    o.hex(5, o.next + 1);
    o.str(0, "ENDSEC");
    o.str(0, "SECTION");
    o.str(2, "CLASSES");
    o.str(0, "ENDSEC");

    QByteArray result;
    result.reserve(static_cast<qsizetype>(o.s.size() + tablesAndBlocks.size() + entities.size() + objects.size()));
    result.append(o.s.data(), static_cast<qsizetype>(o.s.size()));
    // Tables come before entities, so that layers and line types are known when an entity names
    // them.
    result.append(tablesAndBlocks.data(), static_cast<qsizetype>(tablesAndBlocks.size()));
    result.append(entities.data(), static_cast<qsizetype>(entities.size()));
    result.append(objects.data(), static_cast<qsizetype>(objects.size()));
    (void)header;
    (void)body;
    return result;
  }
};

}  // namespace

QByteArray writeDxf(const Drawing& drawing) {
  Writer w(drawing);
  return w.run();
}

// Returns the result of the write; `error` is passed through to it.
bool saveDxfFile(const QString& path, const Drawing& drawing, QString* error) {
  return qdmx::safeWriteFile(path, writeDxf(drawing), error);
}

}  // namespace qdmx::cad::dxf
