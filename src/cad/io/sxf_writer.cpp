// SFC writing: the exchange-structure header of SXF level 2, then one feature
// comment per record, numbered #10, #20, ... in file order: the tables, the
// figures inside one drawing sub-figure at the drawing's scale, its
// placement and the sheet last.
#include "cad/document/element_shape.h"
#include "cad/io/io_common.h"
#include "cad/io/p21_syntax.h"
#include "cad/io/sxf_build.h"
#include "cad/io/sxf_model.h"
#include "cad/io/sxf_text.h"
#include "platform/safe_write.h"

#include <QDateTime>
#include <QFileInfo>

#include <charconv>
#include <cmath>

namespace qdmx::cad::sxf {

namespace {

// Turns a Drawing into the bytes of one SFC file, held in memory until the caller stores them. A
// record is built in line_ by one begin(), then its parameters in the order the feature expects,
// then one end(), which wraps it as a comment and moves it to out_. The run goes from header to
// tables to figures to sub-figure and sheet, and that order matters: figures refer to layers,
// fonts and hatch outlines by their position among the records already written, not by the #
// number. Figures with too little geometry are dropped before begin(), so they leave no gap in the
// numbering.
constexpr double kPi = 3.14159265358979323846;

// Serves one run: the record number, the composite curve count and the output buffer all carry on
// from record to record and are not reset. Parameters reach line_ through sep(), which keeps the
// commas right.
class Writer {
 public:
  explicit Writer(const Drawing& d) : d_(d) {}
  QByteArray run(const QString& fileName, const QString& stamp);

 private:
  // One feature: "#n = name(params)"; params already quoted.
  void begin(const char* name) {
    // Drops whatever line_ held, so a record that was begun but not ended would be lost while its
    // number stayed used.
    line_.clear();
    line_.append('#').append(QByteArray::number(next_)).append(" = ").append(name).append('(');
    first_ = true;
    next_ += 10;
  }
  void sep() {
    // The comma goes before every parameter but the first, so callers need not know which one is
    // last.
    if (!first_) line_.append(',');
    first_ = false;
  }
  void num(double v) {
    sep();
    line_.append('\'');
    appendNumber(v);
    line_.append('\'');
  }
  void integer(long long v) {
    sep();
    line_.append('\'').append(QByteArray::number(v)).append('\'');
  }
  void appendNumber(double v) {
    // NaN and infinity have no form in the file and become 0. The test v == 0 also catches
    // negative zero, which would otherwise come out as "-0".
    if (!std::isfinite(v) || v == 0) v = 0;
    char buf[40];
    // Gives the shortest text that reads back as the same double, with a decimal point whatever
    // the locale. Such a text fits well within 40 characters, so the result needs no error check.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    line_.append(buf, static_cast<qsizetype>(r.ptr - buf));
  }
  // Writes one coordinate of all points as a single quoted parameter. For (1,2) and (3,4) it gives
  // '(1,3)' with x true and '(2,4)' with x false, so a polyline needs two calls over the same
  // points.
  void list(const std::vector<Pt>& pts, bool x) {
    sep();
    line_.append("'(");
    for (size_t i = 0; i < pts.size(); ++i) {
      if (i) line_.append(',');
      appendNumber(x ? pts[i].x : pts[i].y);
    }
    line_.append(")'");
  }
  void text(const QString& s) {
    sep();
    // The replacements are made on the Unicode string, before encoding, where each character is
    // still one unit and cannot be confused with half of a two-byte code.
    QString t = s;
    t.replace(QLatin1String("*/"), QLatin1String("* /"));  // would end the comment
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.remove(QLatin1Char('\r'));
    const QByteArray bytes = io::encodeCp932(t);
    line_.append("\\'");
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      // In CP932 these ranges open a two-byte character whose second byte may be 0x5C, the code of
      // the backslash. The pair is copied whole, as doubling that second byte would corrupt the
      // character: 0x95 0x5C must stay two bytes.
      const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
      if (lead && i + 1 < bytes.size()) {
        line_.append(bytes[i]).append(bytes[i + 1]);
        ++i;
        continue;
      }
      // A single-byte backslash or apostrophe is doubled, so that neither can be read as part of
      // the \' that closes the text.
      if (c == '\\' || c == '\'') line_.append(static_cast<char>(c));
      line_.append(static_cast<char>(c));
    }
    line_.append("\\'");
  }
  void end() {
    line_.append(')');
    out_.append("/*SXF\r\n");
    // Long records are cut after a comma into lines of at most 256 bytes.
    qsizetype start = 0;
    while (line_.size() - start > 256) {
      // The search runs backwards from the last byte that still fits. With start 0 and the nearest
      // comma at index 250, the line gets 251 bytes, comma included, and the next one starts at
      // 251. A result at or before start means this stretch has no usable comma.
      qsizetype cut = line_.lastIndexOf(',', start + 255);
      if (cut <= start) cut = start + 255;  // no comma: cut anyway, outside a text when it can
      out_.append(line_.constData() + start, cut + 1 - start).append("\r\n");
      start = cut + 1;
    }
    out_.append(line_.constData() + start, line_.size() - start).append("\r\n");
    out_.append("SXF*/\r\n");
  }

  void attrs(const Figure& f, bool lineAttrs) {
    // Layers count from 0 in the figure and from 1 in the file, so layer 4 is written as 5. A
    // negative layer goes to the first one.
    integer(f.layer >= 0 ? f.layer + 1 : 1);
    // Codes outside the tables are pulled to the nearest valid one, so a colour of 0 becomes 1.
    integer(std::clamp(f.colour, 1, kMaxColourCode));
    if (lineAttrs) {
      integer(std::clamp(f.lineType, 1, kMaxLineTypeCode));
      integer(std::clamp(f.width, 1, kMaxWidthCode));
    }
  }
  void segmentAttrs() {
    // Fills the places of layer, colour, line type and width with zeros for the edges of a fill
    // outline; the composite curve record that follows them carries the colour, line type and
    // width.
    for (int i = 0; i < 4; ++i) integer(0);
  }
  void figure(const Figure& f);
  void edges(const Figure& f, const std::vector<Edge>& list, bool segments);
  void textFeature(const Figure& f, Pt at, const QString& s, const TextAttr& a);

  // Held by reference, so the drawing must outlive the Writer.
  const Drawing& d_;
  QByteArray out_;
  QByteArray line_;
  bool first_ = true;
  long long next_ = 10;
  // Number of composite curves written so far in the whole file; fills name their outlines by this
  // count.
  int composites_ = 0;
};

void Writer::textFeature(const Figure& f, Pt at, const QString& s, const TextAttr& a) {
  if (s.isEmpty()) return;
  begin("text_string_feature");
  attrs(f, false);
  // A font missing from the table falls back to the first entry. Numbers are the 1-based positions
  // in which run() writes the fonts; with an empty table 0 is written instead.
  int font = 1;
  for (size_t i = 0; i < d_.fonts.size(); ++i)
    if (d_.fonts[i] == a.font) font = static_cast<int>(i) + 1;
  integer(d_.fonts.empty() ? 0 : font);
  text(s);
  num(at.x);
  num(at.y);
  num(a.height);
  // The attribute holds the width of one full-width character, the feature the width of the whole
  // box. Two Latin letters and one kanji make 0.5 + 0.5 + 1 = 2 units, so a character width of 3
  // gives a box of 6.
  num(a.width * textUnits(s));
  num(0);       // spacing
  num(a.angle);
  num(0);       // slant
  // The position is 0 to 8 in the attribute and 1 to 9 in the file.
  integer(std::clamp(a.position, 0, 8) + 1);
  integer(1);   // horizontal
  end();
}

void Writer::edges(const Figure& f, const std::vector<Edge>& list, bool segments) {
  for (const Edge& e : list) {
    if (!e.isArc) {
      begin("line_feature");
      if (segments) segmentAttrs();
      else attrs(f, true);
      num(e.line.x1);
      num(e.line.y1);
      num(e.line.x2);
      num(e.line.y2);
      end();
      continue;
    }
    begin("arc_feature");
    if (segments) segmentAttrs();
    else attrs(f, true);
    num(e.arc.cx);
    num(e.arc.cy);
    num(e.arc.r);
    integer(1);
    num(e.arc.sa);
    num(e.arc.ea);
    end();
  }
}

void Writer::figure(const Figure& f) {
  // The branch is picked at compile time for each geometry type. A type without a branch writes
  // nothing, and a new one would be skipped without an error until it gets its own.
  std::visit(
      [&](const auto& g) {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, PointGeom>) {
          begin("point_marker_feature");
          attrs(f, false);
          num(g.x);
          num(g.y);
          integer(1);
          num(0);
          num(1);
          end();
        } else if constexpr (std::is_same_v<G, LineGeom>) {
          begin("line_feature");
          attrs(f, true);
          num(g.x1);
          num(g.y1);
          num(g.x2);
          num(g.y2);
          end();
        } else if constexpr (std::is_same_v<G, CircleGeom>) {
          begin("circle_feature");
          attrs(f, true);
          num(g.cx);
          num(g.cy);
          num(g.r);
          end();
        } else if constexpr (std::is_same_v<G, ArcGeom>) {
          begin("arc_feature");
          attrs(f, true);
          num(g.cx);
          num(g.cy);
          num(g.r);
          integer(1);
          num(g.sa);
          num(g.ea);
          end();
        } else if constexpr (std::is_same_v<G, EllipseGeom>) {
          begin("ellipse_feature");
          attrs(f, true);
          num(g.cx);
          num(g.cy);
          num(g.rx);
          num(g.ry);
          integer(1);
          num(g.angle);
          end();
        } else if constexpr (std::is_same_v<G, EllipseArcGeom>) {
          begin("ellipse_arc_feature");
          attrs(f, true);
          num(g.cx);
          num(g.cy);
          num(g.rx);
          num(g.ry);
          integer(1);
          num(g.angle);
          num(g.sa);
          num(g.ea);
          end();
        } else if constexpr (std::is_same_v<G, PolyGeom> || std::is_same_v<G, SplineGeom> ||
                             std::is_same_v<G, BezierGeom>) {
          std::vector<Pt> pts;
          if constexpr (std::is_same_v<G, BezierGeom>) {
            // Control points are shared between neighbouring segments: n segments take 3n + 1
            // points. Leftover points that do not complete a segment are ignored, and fewer than
            // four give no curve at all.
            for (size_t i = 0; i + 3 < g.pts.size(); i += 3) {
              const Pt &p0 = g.pts[i], &c1 = g.pts[i + 1], &c2 = g.pts[i + 2], &p1 = g.pts[i + 3];
              // Each segment is sampled in 16 steps. Later segments skip k = 0, which equals the
              // end of the one before, so 7 control points give 17 + 16 = 33 points without
              // duplicates.
              for (int k = (i == 0 ? 0 : 1); k <= 16; ++k) {
                const double t = k / 16.0, u = 1 - t;
                pts.push_back({u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p1.x,
                               u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p1.y});
              }
            }
          } else {
            pts = g.pts;
          }
          // One point or none makes no line. This also catches a curve with too few control
          // points.
          if (pts.size() < 2) return;
          begin("polyline_feature");
          attrs(f, true);
          integer(static_cast<long long>(pts.size()));
          list(pts, true);
          list(pts, false);
          end();
        } else if constexpr (std::is_same_v<G, StringGeom>) {
          if (g.pts.empty()) return;
          // Several points: a leader through them, the text at the last.
          for (size_t i = 0; i + 1 < g.pts.size(); ++i) {
            begin("line_feature");
            attrs(f, true);
            num(g.pts[i].x);
            num(g.pts[i].y);
            num(g.pts[i + 1].x);
            num(g.pts[i + 1].y);
            end();
          }
          textFeature(f, g.pts.back(), g.text, g.attr);
        } else if constexpr (std::is_same_v<G, TextGeom>) {
          textFeature(f, {g.x, g.y}, g.text, g.attr);
        } else if constexpr (std::is_same_v<G, DimensionGeom>) {
          if (g.ptsA.size() < 2) return;
          const Pt a0 = g.ptsA[0], a1 = g.ptsA[1];
          Pt b0, b1;
          // Sets b0 and b1, the ends of the dimension line that belong to the measured points a0
          // and a1.
          dimensionLine(g, b0, b1);
          begin("linear_dim_feature");
          attrs(f, true);
          num(b0.x);
          num(b0.y);
          num(b1.x);
          num(b1.y);
          // The two extension lines, each running from the measured point to its end of the
          // dimension line.
          for (const auto& [from, to] : {std::pair{a0, b0}, std::pair{a1, b1}}) {
            integer(1);
            num(from.x);
            num(from.y);
            num(from.x);
            num(from.y);
            num(to.x);
            num(to.y);
          }
          for (const Pt& at : {b0, b1}) {
            integer(1);  // arrow
            integer(1);  // inside
            num(at.x);
            num(at.y);
            num(1);
          }
          const bool hasText = !g.text.isEmpty();
          // Only this flag tells that there is no text. The text parameters below are written even
          // then, because the feature has a fixed number of places.
          integer(hasText ? 1 : 0);
          integer(d_.fonts.empty() ? 0 : 1);
          text(g.text);
          // The text follows the dimension line and is placed at its middle: from (0,0) to (10,10)
          // it stands at (5,5), turned by 45 degrees.
          const double angle = std::atan2(b1.y - b0.y, b1.x - b0.x) * 180 / kPi;
          num((b0.x + b1.x) / 2);
          num((b0.y + b1.y) / 2);
          num(g.textHeight);
          num(g.textWidth * textUnits(g.text));
          num(0);
          num(angle);
          num(0);
          integer(2);  // bottom centre
          integer(1);
          end();
        } else if constexpr (std::is_same_v<G, HatchGeom> || std::is_same_v<G, PaintGeom>) {
          // Each loop an invisible composite curve; a colour fill over them.
          std::vector<int> nos;
          for (const Loop& loop : g.loops) {
            if (loop.empty()) continue;
            // The edges must come directly before their composite curve record, which gathers them
            // into one outline.
            edges(f, loop, true);
            begin("composite_curve_org_feature");
            integer(std::clamp(f.colour, 1, kMaxColourCode));
            integer(std::clamp(f.lineType, 1, kMaxLineTypeCode));
            integer(std::clamp(f.width, 1, kMaxWidthCode));
            integer(0);
            end();
            // Counted once per composite record, so empty loops take no number and the count goes
            // on from one fill to the next.
            nos.push_back(++composites_);
          }
          if (nos.empty()) return;
          if constexpr (std::is_same_v<G, HatchGeom>) {
            // a hatch as the line families of its pattern
            const std::vector<double> angles = hatchPatternAngles(g.setting.name);
            begin("fill_area_style_hatching_feature");
            integer(f.layer >= 0 ? f.layer + 1 : 1);
            integer(static_cast<long long>(angles.size()));
            for (double a : angles) {
              integer(std::clamp(f.colour, 1, kMaxColourCode));
              integer(std::clamp(f.lineType, 1, kMaxLineTypeCode));
              integer(std::clamp(f.width, 1, kMaxWidthCode));
              num(g.refX);
              num(g.refY);
              num(10 * g.setting.scale);
              // Each line family keeps its own direction and is turned by the hatch's angle: a
              // family at 45 degrees under a setting of 30 is written as 75.
              num(a + g.setting.angle);
            }
          } else {
            begin("fill_area_style_colour_feature");
            integer(f.layer >= 0 ? f.layer + 1 : 1);
            integer(std::clamp(f.colour, 1, kMaxColourCode));
          }
          // The first loop is the outer outline and the rest are holes. Loops 1, 2 and 3 give '1',
          // '2', '(2,3)'; a single loop gives '1', '0', '()'.
          integer(nos[0]);
          integer(static_cast<long long>(nos.size() - 1));
          sep();
          line_.append("'(");
          for (size_t i = 1; i < nos.size(); ++i) {
            if (i > 1) line_.append(',');
            line_.append(QByteArray::number(nos[i]));
          }
          line_.append(")'");
          end();
        }
        // parts arrive exploded; group elements, bitmaps and metafiles have no SXF form
      },
      f.geom);
}

QByteArray Writer::run(const QString& fileName, const QString& stamp) {
  // A rough guess per figure to save reallocations; the buffer still grows when it is too small.
  out_.reserve(static_cast<qsizetype>(d_.figures.size()) * 90 + 4096);
  // A given stamp makes the output repeatable; an empty one takes the current local time.
  const QString ts = stamp.isEmpty() ? QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : stamp;
  out_.append("ISO-10303-21;\r\nHEADER;\r\n");
  out_.append("FILE_DESCRIPTION(('SCADEC level2 feature_mode'),\r\n        '2;1');\r\n");
  out_.append("FILE_NAME(").append(p21::encodeString(fileName)).append(",\r\n        ");
  out_.append(p21::encodeString(ts)).append(",\r\n        ('QDMX'),\r\n        ('QDMX'),\r\n");
  out_.append("        'QDMX$$2.0',\r\n        'QDMX',\r\n        '');\r\n");
  out_.append("FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\nENDSEC;\r\nDATA;\r\n");

  // At least one layer is written, as a figure without a layer refers to number 1. A drawing
  // without layers gets a visible one named "0".
  const size_t layerCount = std::max<size_t>(1, std::min<size_t>(d_.layers.size(), kMaxLayers));
  for (size_t i = 0; i < layerCount; ++i) {
    begin("layer_feature");
    text(i < d_.layers.size() ? d_.layers[i].name : QStringLiteral("0"));
    integer(i < d_.layers.size() && !d_.layers[i].shown ? 0 : 1);
    end();
  }
  for (const NamedColour& c : predefinedColours()) {
    begin("pre_defined_colour_feature");
    text(QString::fromLatin1(c.name));
    end();
  }
  // User colours take the codes after the predefined ones, so this table must follow that one;
  // entries beyond the highest code are left out.
  for (size_t i = 0; i < d_.userColours.size() && i < size_t(kMaxColourCode - kPredefinedColours); ++i) {
    begin("user_defined_colour_feature");
    // The colour is packed with red highest: 0xFF8000 gives 255, 128, 0.
    integer((d_.userColours[i] >> 16) & 0xFF);
    integer((d_.userColours[i] >> 8) & 0xFF);
    integer(d_.userColours[i] & 0xFF);
    end();
  }
  for (int code = 1; code <= kPredefinedLineTypes; ++code) {
    begin("pre_defined_font_feature");
    text(QString::fromLatin1(predefinedLineTypeName(code)));
    end();
  }
  // Both ends of the user range count, hence the + 1.
  for (size_t i = 0; i < d_.userLineTypes.size() && i < size_t(kMaxLineTypeCode - kFirstUserLineType + 1); ++i) {
    const UserLineType& t = d_.userLineTypes[i];
    begin("user_defined_font_feature");
    text(t.name);
    integer(static_cast<long long>(t.pitch.size()));
    sep();
    line_.append("'(");
    for (size_t k = 0; k < t.pitch.size(); ++k) {
      if (k) line_.append(',');
      appendNumber(t.pitch[k]);
    }
    line_.append(")'");
    end();
  }
  for (size_t i = 0; i < d_.userWidths.size() && i < size_t(kMaxWidthCode - kPredefinedWidths); ++i) {
    begin("width_feature");
    num(d_.userWidths[i]);
    end();
  }
  // The order here fixes the font numbers that textFeature() works out from the same list.
  for (const QString& font : d_.fonts) {
    begin("text_font_feature");
    text(font);
    end();
  }
  for (const Figure& f : d_.figures) figure(f);
  // The definition and the placement must use the same name to belong together, so an unnamed
  // sheet needs a substitute. The sheet record itself keeps the empty name.
  const QString figName = d_.sheet.name.isEmpty() ? QStringLiteral("DRAWING") : d_.sheet.name;
  begin("sfig_org_feature");
  text(figName);
  integer(1);
  end();
  begin("sfig_locate_feature");
  integer(1);
  text(figName);
  num(0);
  num(0);
  num(0);
  // A zero, negative or NaN scale fails the comparison and becomes 1.
  num(d_.scale > 0 ? d_.scale : 1);
  num(d_.scale > 0 ? d_.scale : 1);
  end();
  begin("drawing_sheet_feature");
  text(d_.sheet.name);
  integer(d_.sheet.size);
  integer(d_.sheet.orient);
  num(d_.sheet.width);
  num(d_.sheet.height);
  end();
  out_.append("ENDSEC;\r\nEND-ISO-10303-21;\r\n");
  // A member is not moved on return by itself; the explicit move avoids copying the file and
  // leaves the Writer spent.
  return std::move(out_);
}

}  // namespace

// A fresh Writer for each call makes the record and outline numbers start over.
QByteArray writeSfc(const Drawing& d, const QString& fileName, const QString& timeStamp) {
  Writer w(d);
  return w.run(fileName, timeStamp);
}

// Only the file name, without its folder, goes into the header. The whole file is built before
// anything is written.
bool saveSfcFile(const QString& path, const Drawing& d, QString* error) {
  return safeWriteFile(path, writeSfc(d, QFileInfo(path).fileName()), error);
}

}  // namespace qdmx::cad::sxf
