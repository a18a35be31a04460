// SFC: an exchange-structure shell whose DATA section holds the drawing in
// comments, "/*SXF" + "#n = feature(params)" + "SXF*/", every parameter a
// quoted string (texts as \'...\'), texts in CP932.
#include "cad/document/element_shape.h"
#include "cad/io/io_common.h"
#include "cad/io/p21_syntax.h"
#include "cad/io/sxf_build.h"
#include "cad/io/sxf_model.h"
#include "cad/io/sxf_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace qdmx::cad::sxf {

namespace {

// Bytes in these two ranges begin a two-byte CP932 character, while 0xA1 to 0xDF stand alone as
// half-width katakana. The second byte may be 0x5C, the code of a backslash, so code that looks
// for escapes must step over such pairs whole.
bool isCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The view points into the joined line that splitFeature was given. It still holds its escapes;
// decodeText removes them when a string is wanted.
struct Param {
  std::string_view raw;
  bool text = false;  // written as \'...\'
};

// The name and the parameters are views into the buffer that run() refills for each comment, so a
// Feature is good for one pass of that loop only. Anything to be kept must be copied out, as
// text() and featureName() do.
struct Feature {
  int line = 0;
  std::int64_t id = 0;
  std::string_view name;
  std::vector<Param> params;
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// "#10 = name('a',\'b\')". False with the reason in *why.
bool splitFeature(std::string_view s, Feature& f, QString* why) {
  size_t i = 0;
  const size_t n = s.size();
  auto skipWs = [&]() {
    while (i < n && isSpace(s[i])) ++i;
  };
  skipWs();
  // The "#n =" part is optional: without a '#' the scan goes straight to the feature name.
  if (i < n && s[i] == '#') {
    ++i;
    const size_t start = i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    // from_chars reports an error both for "#" without digits and for a number too large for 64
    // bits, so either one ends here.
    if (std::from_chars(s.data() + start, s.data() + i, f.id).ec != std::errc()) {
      *why = QStringLiteral("bad instance number");
      return false;
    }
    skipWs();
    if (i >= n || s[i] != '=') {
      *why = QStringLiteral("'=' expected");
      return false;
    }
    ++i;
    skipWs();
  }
  const size_t nameStart = i;
  while (i < n && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
  f.name = s.substr(nameStart, i - nameStart);
  if (f.name.empty()) {
    *why = QStringLiteral("feature name expected");
    return false;
  }
  skipWs();
  if (i >= n || s[i] != '(') {
    *why = QStringLiteral("'(' expected after %1").arg(QString::fromLatin1(f.name.data(), f.name.size()));
    return false;
  }
  ++i;
  skipWs();
  // An empty list needs its own exit. The unquoted branch below accepts zero characters, so "()"
  // would otherwise come out as one empty parameter.
  if (i < n && s[i] == ')') {
    ++i;
    skipWs();
    if (i == n) return true;
    *why = QStringLiteral("unexpected text after the feature");
    return false;
  }
  // Each pass reads one parameter in one of three notations, then either a comma, which starts
  // another pass, or the closing parenthesis, which must end the feature.
  for (;;) {
    skipWs();
    if (i >= n) {
      *why = QStringLiteral("feature ends inside its parameters");
      return false;
    }
    Param p;
    if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\'') {
      // text: up to \' ; \\ is a backslash, '' a quote
      i += 2;
      const size_t start = i;
      bool closed = false;
      while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Without this step a second byte of 0x5C would pass for an escape. In the bytes 95 5C 5C
        // 27 the pair 95 5C is one character and 5C 27 closes the text; read singly, 5C 5C would
        // be an escaped backslash and the end would be missed.
        if (isCp932Lead(c) && i + 1 < n) {
          i += 2;
          continue;
        }
        // An escaped backslash is passed as a unit, so that in \\' its second half is not taken
        // for the start of the closing mark.
        if (c == '\\' && i + 1 < n && s[i + 1] == '\\') {
          i += 2;
          continue;
        }
        if (c == '\\' && i + 1 < n && s[i + 1] == '\'') {
          closed = true;
          break;
        }
        ++i;
      }
      if (!closed) {
        *why = QStringLiteral("text parameter not closed");
        return false;
      }
      p.raw = s.substr(start, i - start);
      p.text = true;
      i += 2;
    } else if (s[i] == '\'') {
      ++i;
      // No escapes exist in this form, and the next quote ends it. A list such as '(1,2)'
      // therefore stays one parameter, commas included, for list() to take apart.
      const size_t start = i;
      while (i < n && s[i] != '\'') ++i;
      if (i >= n) {
        *why = QStringLiteral("parameter not closed");
        return false;
      }
      p.raw = s.substr(start, i - start);
      ++i;
    } else {
      // unquoted (lenient): up to the next comma or parenthesis
      const size_t start = i;
      // The depth keeps an unquoted list together: in "(1,2),3" the first comma is met at depth 1
      // and kept, the second at depth 0 and ends the parameter. A ')' at depth 0 stops the loop,
      // so the depth cannot go negative.
      int depth = 0;
      while (i < n && (depth > 0 || (s[i] != ',' && s[i] != ')'))) {
        if (s[i] == '(') ++depth;
        if (s[i] == ')') --depth;
        ++i;
      }
      p.raw = trim(s.substr(start, i - start));
    }
    f.params.push_back(p);
    skipWs();
    if (i < n && s[i] == ',') {
      ++i;
      continue;
    }
    if (i < n && s[i] == ')') {
      ++i;
      skipWs();
      if (i < n && s[i] == ';') ++i;
      skipWs();
      if (i == n) return true;
      *why = QStringLiteral("unexpected text after the feature");
      return false;
    }
    *why = QStringLiteral("',' or ')' expected");
    return false;
  }
}

// Escapes are undone on the bytes, before conversion, because there a lead byte still shows which
// backslashes belong to a character. A lead byte at the very end has no partner and is copied like
// a single byte.
QString decodeText(std::string_view raw) {
  std::string bytes;
  bytes.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (isCp932Lead(c) && i + 1 < raw.size()) {
      bytes.push_back(raw[i]);
      bytes.push_back(raw[++i]);
      continue;
    }
    // The first of a doubled backslash or quote is skipped by moving on to the second, so a\\b
    // gives a\b. A lone one is kept as it is.
    if ((c == '\\' || c == '\'') && i + 1 < raw.size() && raw[i + 1] == raw[i]) ++i;
    bytes.push_back(static_cast<char>(c));
  }
  return io::decodeCp932(bytes);
}

// run() splits one comment at a time into f_ and hands it to feature(), which passes on to
// table(), dimension(), fillArea() or labelOrBalloon(). Tables are written straight to d_, figures
// go through b_, which works on the same Drawing, and b_.finish() must come after the last
// feature. A handler returns false only for a malformed feature, with the reason in err_, and that
// ends the read; a feature that is merely not supported is noted with d_.skip() and returns true.
class SfcReader {
 public:
  SfcReader(Drawing& d) : d_(d), b_(d) {}
  bool run(std::string_view bytes, QString* error, const std::function<bool(int)>& progress);

 private:
  // It returns false so that callers can write "return fail(...)". The first reason is kept, and
  // the line and name come from f_, so it must be called while the offending feature is still
  // loaded.
  bool fail(const QString& why) {
    if (err_.isEmpty()) err_ = QStringLiteral("line %1: %2 (%3)").arg(f_.line).arg(why, featureName());
    return false;
  }
  QString featureName() const { return QString::fromLatin1(f_.name.data(), static_cast<qsizetype>(f_.name.size())); }
  // This is a lower limit; further parameters are accepted. num(), integer(), list() and text()
  // index f_.params without a check, so need() has to cover the highest index before they are
  // called.
  bool need(size_t count) {
    if (f_.params.size() < count)
      return fail(QStringLiteral("%1 parameters expected, %2 found").arg(count).arg(f_.params.size()));
    return true;
  }
  bool num(size_t i, double* v) {
    std::string_view s = trim(f_.params[i].raw);
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), *v);
    // The whole parameter must be consumed, so "1.5mm" is refused, and isfinite turns away "inf"
    // and "nan", which from_chars would accept. The message counts parameters from 1.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(*v))
      return fail(QStringLiteral("parameter %1 is not a number").arg(i + 1));
    return true;
  }
  bool integer(size_t i, int* v) {
    double d = 0;
    if (!num(i, &d)) return false;
    // The limit is tested before rounding so that the result fits an int. Codes written as reals
    // are accepted: "3.0" gives 3 and "2.6" also gives 3.
    if (d < -1e9 || d > 1e9) return fail(QStringLiteral("parameter %1 out of range").arg(i + 1));
    *v = static_cast<int>(std::lround(d));
    return true;
  }
  bool list(size_t i, std::vector<double>& out) {
    std::string_view s = trim(f_.params[i].raw);
    if (s.size() < 2 || s.front() != '(' || s.back() != ')')
      return fail(QStringLiteral("parameter %1 is not a list").arg(i + 1));
    s = s.substr(1, s.size() - 2);
    out.clear();
    // "()" gives an empty list, and a comma after the last number is tolerated: "(1,2,)" gives two
    // values. An empty item between commas, as in "(1,,2)", is an error.
    while (!trim(s).empty()) {
      const size_t comma = s.find(',');
      std::string_view item = trim(s.substr(0, comma));
      double v = 0;
      auto r = std::from_chars(item.data(), item.data() + item.size(), v);
      if (item.empty() || r.ec != std::errc() || r.ptr != item.data() + item.size() || !std::isfinite(v))
        return fail(QStringLiteral("parameter %1 holds a bad number").arg(i + 1));
      out.push_back(v);
      if (comma == std::string_view::npos) break;
      s.remove_prefix(comma + 1);
    }
    return true;
  }
  QString text(size_t i) const { return decodeText(f_.params[i].raw); }
  // Layer codes index the layer table, which may still follow: they are
  // checked against it once the whole file is read.
  static int layerIndex(int code) { return code >= 1 && code <= kMaxLayers ? code - 1 : -1; }
  bool textAt(size_t first, StringGeom& s);
  bool leader(size_t first, Figure& g, bool* any);
  bool labelOrBalloon(bool balloon);
  bool fillArea();
  // layer, colour, line type, width from the first four parameters (or two)
  bool attrs(Figure& g, bool lineAttrs) {
    int layer = 0;
    if (!integer(0, &layer) || !integer(1, &g.colour)) return false;
    if (lineAttrs && (!integer(2, &g.lineType) || !integer(3, &g.width))) return false;
    g.layer = layerIndex(layer);
    // put() needs the code as written, since layerIndex() turns both 0 and an out-of-range code
    // into -1.
    layerCode_ = layer;
    return true;
  }
  // Both conditions count: a marker or text with layer code 0 is no curve and is added as an
  // ordinary figure. attrs() must have run for the current feature, or layerCode_ would be left
  // from an earlier one.
  void put(Figure g) {
    // pieces of composite curves carry no layer
    if (layerCode_ == 0 && isCurve_) b_.addSegment(std::move(g));
    else b_.add(std::move(g));
  }
  bool feature();
  bool table();
  bool dimension();

  Drawing& d_;
  Builder b_;
  Feature f_;
  QString err_;
  int layerCode_ = 0;
  bool isCurve_ = false;
  // Counts the features that should lead to something drawn, leaving out tables and the two
  // features that close a group. run() uses it to tell an empty drawing from one where nothing
  // could be read.
  int drawingFeatures_ = 0;
  int firstDrawingLine_ = 0;
};

// The text block that ends text, label and balloon features: font, string,
// x, y, height, width, spacing, angle, slant, anchor (1..9), direction.
// False on a bad number; an empty string leaves s.text empty.
bool SfcReader::textAt(size_t first, StringGeom& s) {
  int font = 0, anchor = 1;
  double x, y, h, w, angle;
  // Spacing, slant and direction, at offsets 6, 8 and 10, are not read. The highest index is
  // therefore first + 9, which is why 12 parameters are enough for text_string_feature, where
  // first is 2.
  if (!integer(first, &font) || !num(first + 2, &x) || !num(first + 3, &y) || !num(first + 4, &h) ||
      !num(first + 5, &w) || !num(first + 7, &angle) || !integer(first + 9, &anchor))
    return false;
  s.text = text(first + 1);
  s.pts = {{x, y}};
  // Font codes count from 1 and are looked up at once, so the font must already have been read,
  // unlike a layer. An unknown code leaves the default font.
  if (font >= 1 && font <= static_cast<int>(d_.fonts.size())) s.attr.font = d_.fonts[font - 1];
  s.attr.height = h > 0 ? h : s.attr.height;
  const double units = textUnits(s.text);
  // The file gives the width of the whole string and the attribute holds that of one unit: 30 over
  // 6 units gives 5. Without a usable width or any units the height is taken instead.
  s.attr.width = w > 0 && units > 0 ? w / units : s.attr.height;
  s.attr.angle = angle;
  // Anchors 1 to 9 become 0 to 8, and a code outside is moved to the nearest end, so 12 gives 8.
  s.attr.position = std::clamp(anchor, 1, 9) - 1;
  return true;
}

// A leader: vertex count, then the x and y lists.
bool SfcReader::leader(size_t first, Figure& g, bool* any) {
  std::vector<double> xs, ys;
  // The vertex count at first is not consulted; the lengths of the two lists decide.
  if (!list(first + 1, xs) || !list(first + 2, ys)) return false;
  if (xs.size() != ys.size()) return fail(QStringLiteral("x and y lists differ in length"));
  std::vector<Pt> pts;
  for (size_t i = 0; i < xs.size(); ++i) pts.push_back({xs[i], ys[i]});
  *any = pts.size() >= 2;
  // With fewer than two points the geometry is left alone and *any is false, so the caller must
  // not add the figure.
  if (pts.size() == 2) g.geom = LineGeom{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
  else if (pts.size() > 2) g.geom = PolyGeom{std::move(pts)};
  return true;
}

// label_feature: layer colour type width, the leader (count, xs, ys), arrow
// code and size, text flag and the text block. balloon_feature has the
// circle (centre x y, radius) between the leader and the arrow.
bool SfcReader::labelOrBalloon(bool balloon) {
  const size_t count = balloon ? 24 : 21;
  if (!need(count)) return false;
  Figure line;
  if (!attrs(line, true)) return false;
  // line keeps the shared layer, colour, type and width and never gets a geometry itself; the
  // leader, circle and text each start from a copy.
  Figure lead = line;
  bool any = false;
  if (!leader(4, lead, &any)) return false;
  if (any) b_.add(std::move(lead));
  if (balloon) {
    CircleGeom c;
    if (!num(7, &c.cx) || !num(8, &c.cy) || !num(9, &c.r)) return false;
    if (c.r > 0) {
      Figure circle = line;
      circle.geom = c;
      b_.add(std::move(circle));
    }
  }
  // The circle's three values shift everything after the leader. The text flag is at 9 for a label
  // and 12 for a balloon, the text block at 10 and 13.
  const size_t arrow = balloon ? 10 : 7;
  int arrowCode = 0, flag = 0;
  if (!integer(arrow, &arrowCode) || !integer(arrow + 2, &flag)) return false;
  if (arrowCode != 0) d_.skip(QStringLiteral("%1 arrow").arg(featureName()));
  if (flag != 0) {
    StringGeom s;
    if (!textAt(arrow + 3, s)) return false;
    if (!s.text.isEmpty()) {
      Figure t = line;
      t.lineType = 1;
      t.width = 1;
      t.geom = std::move(s);
      b_.add(std::move(t));
    }
  }
  return true;
}

bool SfcReader::table() {
  const std::string_view n = f_.name;
  if (n == "layer_feature") {
    if (!need(2)) return false;
    // One layer too many ends the read, while colours, line types and widths beyond their limits
    // are parsed and then dropped.
    if (d_.layers.size() >= static_cast<size_t>(kMaxLayers)) return fail(QStringLiteral("more than 256 layers"));
    int flag = 1;
    if (!integer(1, &flag)) return false;
    // A layer code is the position in this table counted from 1, so entries must be stored in file
    // order with none left out.
    d_.layers.push_back({text(0), flag != 0});
    return true;
  }
  if (n == "pre_defined_colour_feature" || n == "pre_defined_font_feature") return need(1);  // fixed codes
  if (n == "user_defined_colour_feature") {
    if (!need(3)) return false;
    int r = 0, g = 0, b = 0;
    if (!integer(0, &r) || !integer(1, &g) || !integer(2, &b)) return false;
    // Components are limited to a byte and packed as 0xRRGGBB: 255, 128, 0 gives 0xFF8000.
    auto c8 = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    if (d_.userColours.size() < static_cast<size_t>(kMaxColourCode - kPredefinedColours))
      d_.userColours.push_back((c8(r) << 16) | (c8(g) << 8) | c8(b));
    return true;
  }
  if (n == "user_defined_font_feature") {
    if (!need(3)) return false;
    UserLineType t;
    t.name = text(0);
    if (!list(2, t.pitch)) return false;
    if (d_.userLineTypes.size() < static_cast<size_t>(kMaxLineTypeCode - kFirstUserLineType + 1))
      d_.userLineTypes.push_back(std::move(t));
    return true;
  }
  if (n == "width_feature") {
    if (!need(1)) return false;
    double w = 0;
    if (!num(0, &w)) return false;
    if (d_.userWidths.size() < static_cast<size_t>(kMaxWidthCode - kPredefinedWidths)) d_.userWidths.push_back(w);
    return true;
  }
  if (n == "text_font_feature") {
    if (!need(1)) return false;
    d_.fonts.push_back(text(0));
    return true;
  }
  if (n == "drawing_sheet_feature") {
    if (!need(5)) return false;
    Sheet s;
    s.name = text(0);
    if (!integer(1, &s.size) || !integer(2, &s.orient) || !num(3, &s.width) || !num(4, &s.height)) return false;
    // A later sheet feature replaces an earlier one.
    d_.sheet = s;
    return true;
  }
  // feature() sends names here by prefix, so an unfamiliar user_defined_..._feature arrives at
  // this line and ends the read, while an unfamiliar drawing feature is only skipped.
  return fail(QStringLiteral("unknown table"));
}

bool SfcReader::dimension() {
  // layer colour type width, dimension line x1 y1 x2 y2, two projection lines
  // (flag, base x y, start x y, end x y), two arrows (5 each), text flag and
  // the text (font str x y height width spc angle slant b_pnt direct)
  if (!need(44)) return false;
  Figure g;
  if (!attrs(g, true)) return false;
  // v is indexed by parameter number, so v[9] is parameter 9; only the entries named in the loop
  // below are filled.
  double v[44] = {};
  for (size_t i : {4, 5, 6, 7, 9, 10, 16, 17, 35, 36, 37, 38, 40})
    if (!num(i, &v[i])) return false;
  int flg2 = 0, flg3 = 0, flg4 = 0;
  if (!integer(8, &flg2) || !integer(15, &flg3) || !integer(32, &flg4)) return false;
  DimensionGeom dim;
  const Pt s1{v[4], v[5]}, s2{v[6], v[7]};
  dim.ptsB = {s1, s2};
  // A projection line that is switched off has no base point of its own, so the end of the
  // dimension line stands in for it.
  dim.ptsA = {flg2 ? Pt{v[9], v[10]} : s1, flg3 ? Pt{v[16], v[17]} : s2};
  dim.kind = dimensionKindOf(s1, s2);
  if (flg4) {
    dim.text = text(34);
    dim.textHeight = v[37] > 0 ? v[37] : dim.textHeight;
    const double units = textUnits(dim.text);
    dim.textWidth = v[38] > 0 && units > 0 ? v[38] / units : dim.textHeight;
  } else {
    dim.text.clear();
  }
  dim.textColor = dim.slineColor = dim.arrowColor = 0;  // the figure's colour
  g.geom = std::move(dim);
  b_.add(std::move(g));
  return true;
}

// Fills: the layer first; the outer boundary, the hole count and the holes
// last. A colour fill gives its colour code second; a hatching the number of
// its line families and then, for each, colour, line type, width, start x y,
// spacing and angle.
bool SfcReader::fillArea() {
  if (!need(5)) return false;
  const std::string_view n = f_.name;
  const size_t m = f_.params.size();
  int layer = 0, outer = 0;
  // The last three parameters are the outer boundary, the hole count and the holes. They are
  // addressed from the end because the number of hatching parameters before them varies; need(5)
  // keeps m - 3 valid.
  if (!integer(0, &layer) || !integer(m - 3, &outer)) return false;
  std::vector<double> holes;
  if (!list(m - 1, holes)) return false;
  std::vector<int> nos{outer};
  // Clamping first keeps the rounded value within an int. The outer boundary stays at the front of
  // nos, with the holes behind it.
  for (double h : holes) nos.push_back(static_cast<int>(std::lround(std::clamp(h, -1e9, 1e9))));
  FillStyle style;
  if (n == "fill_area_style_colour_feature") {
    style.kind = FillStyle::Kind::Paint;
    if (!integer(1, &style.colour)) return false;
  } else if (n == "fill_area_style_hatching_feature") {
    int count = 0;
    if (!integer(1, &count)) return false;
    // Layer, family count and the three closing parameters make 5, and each family adds 7, so two
    // families need exactly 19. With any other total the offsets below would read the wrong
    // fields.
    if (count >= 1 && m == 5 + 7 * static_cast<size_t>(count)) {
      style.kind = FillStyle::Kind::Hatch;
      for (int k = 0; k < count; ++k) {
        const size_t at = 2 + 7 * static_cast<size_t>(k);
        HatchLine l;
        if (!integer(at, &l.colour) || !integer(at + 1, &l.lineType) || !integer(at + 2, &l.width) ||
            !num(at + 3, &l.x) || !num(at + 4, &l.y) || !num(at + 5, &l.spacing) || !num(at + 6, &l.angle))
          return false;
        // Families without a positive spacing are left out; if none remains, the fill falls back
        // to its boundary.
        if (l.spacing > 0) style.lines.push_back(l);
      }
      if (style.lines.empty()) style.kind = FillStyle::Kind::Boundary;
    }
    if (style.kind == FillStyle::Kind::Boundary) d_.skip(QStringLiteral("hatching without line families"));
  } else {
    // patterns defined outside the file: their boundaries
    d_.skip(QStringLiteral("%1 pattern").arg(featureName()));
  }
  b_.fill(layerIndex(layer), style, nos);
  return true;
}

bool SfcReader::feature() {
  const std::string_view n = f_.name;
  // put() reads this flag, so it is cleared for every feature; otherwise a text with layer code 0
  // after a line would be added as a curve segment.
  isCurve_ = false;
  if (n.size() > 8 && n.substr(n.size() - 8) == "_feature" &&
      (n == "layer_feature" || n.starts_with("pre_defined_") || n.starts_with("user_defined_") ||
       n == "width_feature" || n == "text_font_feature" || n == "drawing_sheet_feature"))
    return table();
  if (n != "sfig_org_feature" && n != "composite_curve_org_feature" && drawingFeatures_++ == 0)
    firstDrawingLine_ = f_.line;
  Figure g;
  if (n == "line_feature") {
    isCurve_ = true;
    if (!need(8) || !attrs(g, true)) return false;
    LineGeom l;
    if (!num(4, &l.x1) || !num(5, &l.y1) || !num(6, &l.x2) || !num(7, &l.y2)) return false;
    g.geom = l;
  } else if (n == "polyline_feature" || n == "spline_feature") {
    isCurve_ = true;
    const bool spline = n == "spline_feature";
    // A spline has its open/closed flag at 4, ahead of the vertex count, which moves the x and y
    // lists from 5 and 6 to 6 and 7.
    const size_t off = spline ? 6 : 5;
    if (!need(off + 2) || !attrs(g, true)) return false;
    std::vector<double> xs, ys;
    if (!list(off, xs) || !list(off + 1, ys)) return false;
    if (xs.size() != ys.size()) return fail(QStringLiteral("x and y lists differ in length"));
    std::vector<Pt> pts;
    // The extra place is for the start point, which is repeated at the end of a closed spline.
    pts.reserve(xs.size() + 1);
    for (size_t i = 0; i < xs.size(); ++i) pts.push_back({xs[i], ys[i]});
    if (pts.size() < 2) {
      d_.skip(QStringLiteral("%1 of one point").arg(featureName()));
      return true;
    }
    if (spline) {
      int closed = 0;
      if (!integer(4, &closed)) return false;
      if (closed == 0 && !(pts.front() == pts.back())) pts.push_back(pts.front());  // 0 closed, 1 open
      g.geom = SplineGeom{std::move(pts), 3};
    } else if (pts.size() == 2) {
      g.geom = LineGeom{pts[0].x, pts[0].y, pts[1].x, pts[1].y};  // as P21 gives it
    } else {
      g.geom = PolyGeom{std::move(pts)};
    }
  } else if (n == "circle_feature") {
    isCurve_ = true;
    if (!need(7) || !attrs(g, true)) return false;
    CircleGeom c;
    if (!num(4, &c.cx) || !num(5, &c.cy) || !num(6, &c.r)) return false;
    g.geom = c;
  } else if (n == "arc_feature") {
    isCurve_ = true;
    if (!need(10) || !attrs(g, true)) return false;
    ArcGeom a;
    int dir = 1;
    if (!num(4, &a.cx) || !num(5, &a.cy) || !num(6, &a.r) || !integer(7, &dir) || !num(8, &a.sa) || !num(9, &a.ea))
      return false;
    if (dir == 0) std::swap(a.sa, a.ea);  // clockwise: the same arc the other way
    g.geom = a;
  } else if (n == "ellipse_feature" || n == "ellipse_arc_feature") {
    isCurve_ = true;
    const bool arc = n == "ellipse_arc_feature";
    // with or without the direction flag before the rotation
    const size_t base = arc ? 11 : 9;
    if (!need(base) || !attrs(g, true)) return false;
    const bool hasDir = f_.params.size() >= base + 1;
    const size_t rot = hasDir ? 9 : 8;
    double cx, cy, rx, ry, angle;
    if (!num(4, &cx) || !num(5, &cy) || !num(6, &rx) || !num(7, &ry) || !num(rot, &angle)) return false;
    if (arc) {
      double sa, ea;
      if (!num(rot + 1, &sa) || !num(rot + 2, &ea)) return false;
      int dir = 1;
      if (hasDir && !integer(8, &dir)) return false;
      if (dir == 0) std::swap(sa, ea);
      g.geom = EllipseArcGeom{cx, cy, rx, ry, angle, sa, ea};
    } else {
      g.geom = EllipseGeom{cx, cy, rx, ry, angle};
    }
  } else if (n == "point_marker_feature") {
    if (!need(4) || !attrs(g, false)) return false;
    PointGeom p;
    if (!num(2, &p.x) || !num(3, &p.y)) return false;
    g.geom = p;
  } else if (n == "text_string_feature") {
    if (!need(12) || !attrs(g, false)) return false;
    StringGeom s;
    if (!textAt(2, s)) return false;
    if (s.text.isEmpty()) {
      d_.skip(QStringLiteral("empty text_string_feature"));
      return true;
    }
    g.geom = std::move(s);
  } else if (n == "label_feature" || n == "balloon_feature") {
    return labelOrBalloon(n == "balloon_feature");
  } else if (n == "linear_dim_feature") {
    return dimension();
  } else if (n == "composite_curve_org_feature") {
    if (!need(4)) return false;
    int colour, type, width, flag;
    if (!integer(0, &colour) || !integer(1, &type) || !integer(2, &width) || !integer(3, &flag)) return false;
    b_.closeComposite(colour, type, width, flag != 0);
    return true;
  } else if (n == "fill_area_style_colour_feature" || n == "fill_area_style_hatching_feature" ||
             n == "fill_area_style_tiles_feature" || n == "externally_defined_hatch_feature") {
    return fillArea();
  } else if (n == "sfig_org_feature") {
    if (!need(2)) return false;
    int kind = 1;
    if (!integer(1, &kind)) return false;
    b_.closeSubfigure(text(0), kind);
    return true;
  } else if (n == "sfig_locate_feature") {
    if (!need(7)) return false;
    Placement p;
    p.name = text(1);
    if (!num(2, &p.x) || !num(3, &p.y) || !num(4, &p.angle) || !num(5, &p.rx) || !num(6, &p.ry)) return false;
    b_.place(p);
    return true;
  } else {
    d_.skip(featureName());  // symbols, other dimensions, attributes, clothoids
    return true;
  }
  // Only branches that have set g.geom get this far; the others have returned already.
  put(std::move(g));
  return true;
}

bool SfcReader::run(std::string_view bytes, QString* error, const std::function<bool(int)>& progress) {
  p21::File file;
  p21::ParseOptions opt;
  // The drawing is held entirely in comments, so the parser has to keep them.
  opt.keepComments = true;
  opt.progress = progress;
  if (!p21::parse(bytes, file, error, opt)) return false;
  b_.expect(file.comments.size());  // about a figure a feature
  std::string joined;
  for (const p21::Comment& c : file.comments) {
    std::string_view t = c.text;
    if (!t.starts_with("SXF")) continue;
    // "/*SXF" (also "/*SXF3", "/*SXF3.1") ... "SXF*/" ("SXF3*/" ...)
    size_t open = 3;
    while (open < t.size() && (std::isdigit(static_cast<unsigned char>(t[open])) || t[open] == '.')) ++open;
    // The last "SXF" is the closing mark, so the same letters inside a text do no harm. If the
    // opening is the only one, close is 0, which is below open, and the comment is refused.
    const size_t close = t.rfind("SXF");
    if (close == std::string_view::npos || close < open) {
      if (error) *error = QStringLiteral("line %1: feature comment without its closing SXF").arg(c.line);
      return false;
    }
    std::string_view body = t.substr(open, close - open);
    // Long features run over several lines: the lines join without a break.
    // (appended a run at a time: most comments hold a break or two)
    joined.clear();
    // Each pass appends the run up to the next break and then steps over it: "ab", a newline and
    // "cd" give "abcd". A CR LF pair merely adds an empty run.
    for (size_t from = 0; from <= body.size();) {
      size_t k = from;
      while (k < body.size() && body[k] != '\r' && body[k] != '\n') ++k;
      joined.append(body.data() + from, k - from);
      from = k + 1;
    }
    const std::string_view line = joined;
    f_ = Feature{};
    // The feature is taken to start on the line below the opening of its comment, and messages
    // report that line.
    f_.line = c.line + 1;
    QString why;
    if (!splitFeature(line, f_, &why)) {
      if (error) *error = QStringLiteral("line %1: %2").arg(f_.line).arg(why);
      return false;
    }
    if (!feature()) {
      if (error) *error = err_;
      return false;
    }
  }
  if (!b_.finish(error)) return false;
  // the layer table is known now
  for (Figure& f : d_.figures)
    if (f.layer >= static_cast<int>(d_.layers.size())) f.layer = -1;
  // A file with no drawing features at all is a valid empty drawing. If there were some and none
  // gave a figure, the read fails and lists what was skipped.
  if (d_.figures.empty() && drawingFeatures_ > 0) {
    if (error)
      *error = QStringLiteral("line %1: %2 drawing features give no figure (%3)")
                   .arg(firstDrawingLine_)
                   .arg(drawingFeatures_)
                   .arg(d_.skippedText().isEmpty() ? QStringLiteral("sub-figures never placed") : d_.skippedText());
    return false;
  }
  return true;
}

}  // namespace

bool readSfc(std::string_view bytes, Drawing& out, QString* error, const std::function<bool(int)>& progress) {
  // Reading goes into a local Drawing, so out is left untouched when anything fails.
  Drawing d;
  SfcReader r(d);
  if (!r.run(bytes, error, progress)) return false;
  out = std::move(d);
  return true;
}

}  // namespace qdmx::cad::sxf
