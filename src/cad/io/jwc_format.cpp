// JWC, the drawing file of Jw_cad for DOS. No official description exists;
// the layout below follows the public notes of other readers:
//
//   0     200 bytes  "jw_cad(c)data.......a.f.m..............." (byte 22 'f':
//                    layer group scales as f32, '.': as u16), LF at 199
//   200   CSV block  counts of lines, arcs, texts, points, temporary points;
//                    field 9 the write group's scale, 10 the write layer
//                    (group * 16 + layer), 11 the sheet A0..A4, 27/28/30 the
//                    sheet in coordinates (259, 259 * H / W, 518); LF at 399
//   400   CSV block  further settings; LF at 599
//   600   CSV block  "SSSS:OOOO,SSSS:OOOO" start and end of the string pool
//                    (DOS far addresses, hexadecimal); LF at 799
//   800   100 temporary points (x, y f32, layer byte)
//   1709  text styles, 8 bytes each (pen, width, height, spacing; 0.1 mm)
//   1797  16 layer group scales (f32, or u16 in the short header)
//         edit and visible bytes of groups and layers, write layer bytes
//   2421  (2389 with u16 scales) records: lines (22 bytes), arcs (32),
//         texts (24), the string pool, points (12), then 256 layer names of
//         8 bytes and 16 group names of 16 bytes.
//
// Coordinates are f32 from the sheet's lower left corner, 518 units the
// sheet width. What the notes leave open (the order inside the text style
// entries, the flag bytes, the second CSV block) is written with values
// that read back the same here, and read only where checked: the group
// scales must agree with field 9, text styles must be positive sizes.
#include "cad/io/jww_archive.h"
#include "cad/io/jww_reader.h"
#include "cad/io/jww_writer.h"

#include "platform/cp932.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace qdmx::cad::jww {

namespace {

using detail::ArchiveReader;
using detail::ArchiveWriter;

// The two signatures differ only at byte 22, 'f' against '.', and that byte decides whether group
// scales are f32 or u16.
constexpr char kSignatureF[] = "jw_cad(c)data.......a.f.m...............";
constexpr char kSignatureU[] = "jw_cad(c)data.......a...m...............";
constexpr size_t kSignatureLen = 40;
// The f32 header is 32 bytes longer because 16 scales take 64 bytes instead of 32; 2421 - 2389 =
// 32.
constexpr size_t kHeaderF = 2421;
constexpr size_t kHeaderU = 2389;
constexpr size_t kTempPoints = 800;
// Eleven 8-byte entries fill 1709 to 1796, so the scales at 1797 follow without a gap.
constexpr size_t kTextStyles = 1709;
constexpr size_t kScales = 1797;
constexpr size_t kNameArea = 256 * 8 + 16 * 16;
// These sizes must equal what the read and write loops consume per record, for example four f32
// plus 6 attribute bytes = 22 for a line. The file size check and the pool offset are computed
// from them.
constexpr size_t kLineBytes = 22, kArcBytes = 32, kTextBytes = 24, kPointBytes = 12;
constexpr double kPi = std::numbers::pi;
constexpr double kAngleUnit = 65536.0;  // angles are degrees * 65536
constexpr std::uint32_t kPoolSegment = 0x4000;

struct Sheet {
  double w, h;
};
// Landscape sizes in mm for codes 0 to 4; any other code gives A3.
Sheet sheetOf(int code) {
  static constexpr Sheet k[5] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}};
  return k[(code >= 0 && code <= 4) ? code : 3];
}

// The fields of a CSV block: ASCII up to the first NUL, split at commas.
bool csvFields(ArchiveReader& r, size_t at, QStringList& out) {
  r.seek(at);
  // 199 bytes, so the LF that closes the 200-byte block stays out of the last field.
  const std::string_view block = r.bytes(199);
  if (!r.ok()) return false;
  const size_t end = block.find('\0');
  const std::string_view text = block.substr(0, end == std::string_view::npos ? block.size() : end);
  // Only the part before the NUL is tested; whatever follows it is ignored.
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80 || (c < 0x20 && c != '\t'))
      return r.failAt(at, QStringLiteral("the settings line is not plain text"));
  out = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).split(QLatin1Char(','));
  for (auto& f : out) f = f.trimmed();
  return true;
}

// "SSSS:OOOO" as a linear address.
bool farAddress(const QString& s, std::uint32_t& linear) {
  const qsizetype colon = s.indexOf(QLatin1Char(':'));
  if (colon <= 0) return false;
  bool ok1 = false, ok2 = false;
  const std::uint32_t seg = s.left(colon).toUInt(&ok1, 16);
  const std::uint32_t off = s.mid(colon + 1).toUInt(&ok2, 16);
  if (!ok1 || !ok2 || seg > 0xFFFF || off > 0xFFFF) return false;
  linear = seg * 16 + off;
  return true;
}

// Fills the given drawing in one pass over the bytes, checking counts, pool addresses and total
// size before it reads a record. Sheet, unit and text styles are set from the header first, since
// the record loops depend on them.
class JwcParser {
public:
  JwcParser(std::string_view b, Drawing& d, const std::function<bool(int)>& progress) : r_(b), d_(d) {
    // The reader keeps a pointer to the callback, so the function object has to outlive the
    // parser.
    r_.setProgress(&progress);
  }

  bool run(QString* error) {
    if (!parse()) {
      if (error) *error = r_.errorText();
      return false;
    }
    return true;
  }

private:
  bool parse() {
    if (r_.size() < kSignatureLen) return r_.failAt(0, QStringLiteral("not a JWC file (too short for its signature)"));
    const std::string_view sig = r_.bytes(kSignatureLen);
    const bool f32 = sig == std::string_view(kSignatureF, kSignatureLen);
    if (!f32 && sig != std::string_view(kSignatureU, kSignatureLen))
      return r_.failAt(0, QStringLiteral("unknown JWC header (signature)"));
    const size_t header = f32 ? kHeaderF : kHeaderU;
    if (r_.size() < header + kNameArea) return r_.failAt(r_.size(), QStringLiteral("the file ends inside the JWC header"));
    // Each of the four header blocks has to end in LF at its fixed place before its text is read.
    for (size_t lf : {199u, 399u, 599u, 799u}) {
      r_.seek(lf);
      if (r_.u8() != '\n') return r_.failAt(lf, QStringLiteral("JWC header line not ended where expected"));
    }
    QStringList counts, pool;
    if (!csvFields(r_, 200, counts) || !csvFields(r_, 600, pool)) return false;
    // Field 11 is the highest one used below, so twelve fields must exist.
    if (counts.size() < 12) return r_.failAt(200, QStringLiteral("too few settings in the JWC header"));
    size_t n[5];
    for (int i = 0; i < 5; ++i) {
      bool ok = false;
      const qlonglong v = counts[i].toLongLong(&ok);
      // The upper bound keeps the byte total computed below small: even with all counts at ten
      // million it stays under 2^32.
      if (!ok || v < 0 || v > 10'000'000) return r_.failAt(200, QStringLiteral("bad record count \"%1\"").arg(counts[i]));
      n[i] = static_cast<size_t>(v);
    }
    // The header has room for 100 temporary points, so a larger count must not read on into the
    // text styles.
    const size_t lines = n[0], arcs = n[1], texts = n[2], points = n[3], temps = std::min<size_t>(n[4], 100);
    bool ok = false;
    const double writeScale = counts[9].toDouble(&ok);
    const int paper = counts[11].toInt();
    d_.paperSize = (paper >= 0 && paper <= 4) ? paper : 3;
    const int writeLayer = counts[10].toInt();
    // The high four bits are the group: 35 gives group 2. The layer in the low bits is not stored.
    d_.writeGroup = (writeLayer >> 4) & 15;
    std::uint32_t poolStart = 0, poolEnd = 0;
    // The order is tested here because an end before the start would wrap the unsigned length.
    if (pool.size() < 2 || !farAddress(pool[0], poolStart) || !farAddress(pool[1], poolEnd) || poolEnd < poolStart)
      return r_.failAt(600, QStringLiteral("bad string pool addresses"));
    const size_t poolLen = poolEnd - poolStart;
    const size_t body = lines * kLineBytes + arcs * kArcBytes + texts * kTextBytes + poolLen + points * kPointBytes;
    // Counts and pool length must account for the file to the byte. This guards the offsets
    // derived below: a wrong count would shift each later section.
    if (header + body + kNameArea != r_.size())
      return r_.failAt(header, QStringLiteral("the record counts (%1 bytes) do not match the file size").arg(body));

    // Must be set before the first call of pt(), temporary points included.
    sheet_ = sheetOf(d_.paperSize);
    // Millimetres per file unit, taken from the width and used for both axes; on A3 it is 420 /
    // 518, about 0.811.
    unit_ = sheet_.w / 518.0;

    // Layer group scales, trusted when the write group's one is field 9.
    r_.seek(kScales);
    std::array<double, 16> scales{};
    for (auto& s : scales) s = f32 ? static_cast<double>(r_.f32()) : static_cast<double>(r_.u16());
    // Each scale must be positive and below 1e7, and the write group's must match field 9 within
    // one part in a thousand. NaN fails the first test, and a zero or negative field 9 fails the
    // last.
    const bool scalesOk = ok && std::all_of(scales.begin(), scales.end(), [](double s) { return s > 0 && s < 1e7; }) &&
                          std::abs(scales[static_cast<size_t>(d_.writeGroup)] - writeScale) < 1e-3 * writeScale;
    // When the table is rejected, all groups share field 9 if it is positive, otherwise 1.
    for (int g = 0; g < 16; ++g)
      d_.groups[static_cast<size_t>(g)].scale = scalesOk ? scales[static_cast<size_t>(g)] : (ok && writeScale > 0 ? writeScale : 1.0);

    // Text styles 1..10.
    r_.seek(kTextStyles);
    // Entry 0 is read only to keep the position; texts pick from 1 to 10.
    for (int i = 0; i <= 10; ++i) {
      Style& s = styles_[static_cast<size_t>(i)];
      s.pen = r_.u16();
      s.w = r_.u16() / 10.0;
      s.h = r_.u16() / 10.0;
      s.d = r_.u16() / 10.0;
      if (s.pen < 1 || s.pen > 9) s.pen = 2;
      if (s.h <= 0) s.h = 2.0;
      // Comes after the height repair because a zero width borrows the height, which is positive
      // by then.
      if (s.w <= 0) s.w = s.h;
    }

    // Temporary points: kept, the document leaves them out.
    r_.seek(kTempPoints);
    for (size_t i = 0; i < temps; ++i) {
      Entity e;
      e.kind = Kind::Point;
      e.temporary = true;
      const float x = r_.f32(), y = r_.f32();
      e.p[0] = pt(x, y);
      setLayer(e.attr, r_.u8());
      d_.entities.push_back(e);
    }

    r_.seek(header);
    // One reservation for all sections; the counts have already been matched against the file
    // size.
    d_.entities.reserve(d_.entities.size() + lines + arcs + texts + points);
    for (size_t i = 0; i < lines; ++i) {
      // False after a cancel or an earlier read failure; either way the reader holds the reason.
      if (!r_.tick()) return false;
      Entity e;
      e.kind = Kind::Line;
      // Separate declarators fix the read order; function arguments could be evaluated in any
      // order and swap the coordinates.
      const float x1 = r_.f32(), y1 = r_.f32(), x2 = r_.f32(), y2 = r_.f32();
      e.p[0] = pt(x1, y1);
      e.p[1] = pt(x2, y2);
      attrs(e.attr);
      d_.entities.push_back(e);
    }
    for (size_t i = 0; i < arcs; ++i) {
      if (!r_.tick()) return false;
      Entity e;
      e.kind = Kind::Arc;
      const float cx = r_.f32(), cy = r_.f32();
      e.p[0] = pt(cx, cy);
      e.radius = r_.f32() * unit_;
      e.flatness = r_.u16() / 10000.0;
      // Angles are signed, so they pass through int32 before the division; 2949120 / 65536 = 45
      // degrees.
      const double sa = static_cast<std::int32_t>(r_.u32()) / kAngleUnit;
      const double ea = static_cast<std::int32_t>(r_.u32()) / kAngleUnit;
      e.tilt = static_cast<std::int32_t>(r_.u32()) / kAngleUnit * kPi / 180;
      attrs(e.attr);
      // Zero flatness would collapse the arc to a line, so it is taken as a circle.
      if (e.flatness <= 0) e.flatness = 1;
      // Equal stored angles mean a closed figure, not an empty arc.
      e.fullCircle = sa == ea;
      // The sweep is brought into the range above 0 up to 360. From 350 to 10 degrees the
      // difference is -340, which becomes 20.
      double sweep = std::fmod(ea - sa, 360.0);
      if (sweep <= 0) sweep += 360;
      e.startAngle = sa * kPi / 180;
      e.arcAngle = (e.fullCircle ? 360 : sweep) * kPi / 180;
      d_.entities.push_back(e);
    }
    // The pool lies behind the text records, so texts can be resolved while the records are still
    // being read.
    const size_t poolAt = header + lines * kLineBytes + arcs * kArcBytes + texts * kTextBytes;
    for (size_t i = 0; i < texts; ++i) {
      if (!r_.tick()) return false;
      const size_t at = r_.pos();
      Entity e;
      e.kind = Kind::Text;
      const float x1 = r_.f32(), y1 = r_.f32(), x2 = r_.f32(), y2 = r_.f32();
      e.p[0] = pt(x1, y1);
      e.p[1] = pt(x2, y2);
      const std::uint32_t ref = r_.u32();
      const int style = r_.u8();
      setLayer(e.attr, r_.u8());
      e.attr.flags = r_.u16();
      // A failed read yields zeros, so the reference must not be used before this test.
      if (!r_.ok()) return false;
      // Segment in the high half, offset in the low half, made linear as in farAddress: 0x40000005
      // becomes 0x40005. With a pool start of 0x40000 the text begins at pool byte 5.
      const std::uint32_t linear = (ref >> 16) * 16 + (ref & 0xFFFF);
      // Keeps the substr offset below inside the pool. The error points at byte 16 of the record,
      // where the reference is stored.
      if (linear < poolStart || linear >= poolEnd) return r_.failAt(at + 16, QStringLiteral("text outside the string pool"));
      const std::string_view poolBytes(r_.size() >= poolAt + poolLen ? rawAt(poolAt, poolLen) : std::string_view());
      const std::string_view rest = poolBytes.substr(linear - poolStart);
      const size_t nul = rest.find('\0');
      // The search ends with the pool, so an unterminated last text is an error and does not run
      // into the points.
      if (nul == std::string_view::npos) return r_.failAt(poolAt + (linear - poolStart), QStringLiteral("text without its end"));
      e.text = qdmx::fromCp932(QByteArray(rest.data(), static_cast<qsizetype>(nul)));
      // An out-of-range style number falls back to style 1, for the sizes here and for textType
      // below.
      const Style& s = styles_[static_cast<size_t>((style >= 1 && style <= 10) ? style : 1)];
      e.textType = (style >= 1 && style <= 10) ? style : 1;
      e.sizeX = s.w;
      e.sizeY = s.h;
      e.spacing = s.d;
      // Text records carry no pen of their own; the colour comes from the style.
      e.attr.penColor = s.pen;
      // The direction is not stored either; it follows from the two end points, counterclockwise
      // from the x axis.
      e.angleDeg = std::atan2(e.p[1].y - e.p[0].y, e.p[1].x - e.p[0].x) * 180 / kPi;
      if (e.p[1] == e.p[0]) e.angleDeg = 0;
      d_.entities.push_back(e);
    }
    // The text loop stops at the pool's first byte, so the pool has to be stepped over to reach
    // the points.
    r_.seek(poolAt + poolLen);
    for (size_t i = 0; i < points; ++i) {
      if (!r_.tick()) return false;
      Entity e;
      e.kind = Kind::Point;
      const float x = r_.f32(), y = r_.f32();
      e.p[0] = pt(x, y);
      // Layer before pen, the reverse of the order in attrs().
      setLayer(e.attr, r_.u8());
      e.attr.penColor = r_.u8();
      e.attr.flags = r_.u16();
      d_.entities.push_back(e);
    }
    // Names run group by group: index 35 is layer 3 of group 2. They are read sequentially, right
    // after the last point.
    for (int n = 0; n < 256; ++n)
      d_.groups[static_cast<size_t>(n / 16)].layers[static_cast<size_t>(n % 16)].name = name(r_.bytes(8));
    for (int g = 0; g < 16; ++g) d_.groups[static_cast<size_t>(g)].name = name(r_.bytes(16));
    if (!r_.ok()) return false;
    // Any four bytes decode as an f32, including NaN and infinity, so the entities are checked
    // once at the end. The figure number counts the temporary points, which come first in the
    // list.
    for (size_t i = 0; i < d_.entities.size(); ++i)
      if (!isFiniteEntity(d_.entities[i]))
        return r_.failAt(header, QStringLiteral("figure %1 has a coordinate that is not a number").arg(i + 1));
    return true;
  }

  // A name that fills its slot has no NUL, so the whole slot is taken.
  static QString name(std::string_view slot) {
    const size_t nul = slot.find('\0');
    return qdmx::fromCp932(QByteArray(slot.data(), static_cast<qsizetype>(nul == std::string_view::npos ? slot.size() : nul))).trimmed();
  }

  // Reads elsewhere and puts the position back, so the text loop goes on with its next record.
  std::string_view rawAt(size_t at, size_t n) {
    const size_t keep = r_.pos();
    r_.seek(at);
    const std::string_view s = r_.bytes(n);
    r_.seek(keep);
    return s;
  }

  // Moves the origin from the lower left corner to the middle of the sheet and converts to mm. On
  // A3, x = 259 gives 259 * 420 / 518 - 210 = 0.
  Point pt(float x, float y) const {
    return {x * unit_ - sheet_.w / 2, y * unit_ - sheet_.h / 2};
  }
  // Group in the high four bits, layer in the low: 0x23 is group 2, layer 3.
  static void setLayer(Attr& a, int b) {
    a.group = (b >> 4) & 15;
    a.layer = b & 15;
  }
  // Consumes the six bytes that end line and arc records: style, pen, layer, one skipped byte and
  // 16 flag bits. Only the low half of the style byte counts, and zero becomes style 1.
  void attrs(Attr& a) {
    const int style = r_.u8();
    a.penStyle = (style & 15) ? (style & 15) : 1;
    a.penColor = r_.u8();
    setLayer(a, r_.u8());
    r_.u8();
    a.flags = r_.u16();
  }

  struct Style {
    int pen = 2;
    double w = 2, h = 2, d = 0;
  };
  ArchiveReader r_;
  Drawing& d_;
  Sheet sheet_{420, 297};
  double unit_ = 420.0 / 518.0;
  // Indexed by the style number itself, hence eleven entries.
  std::array<Style, 11> styles_{};
};

// ---- writing -------------------------------------------------------------------

class JwcEmitter {
public:
  JwcEmitter(const Drawing& d, QString* notes) : d_(d), notes_(notes) {
    sheet_ = sheetOf(d.paperSize);
    unit_ = sheet_.w / 518.0;
  }

  QByteArray run() {
    // Top-level entities are already in paper mm, so they start with the identity transform.
    for (const auto& e : d_.entities) collect(e, Xf{}, 0);
    // Needs the complete text list and must run before the styles and text records are written.
    chooseStyles();
    QByteArray pool;
    std::vector<std::uint32_t> refs;
    for (const auto& t : texts_) {
      if (pool.size() > 0xFFF0) {
        note(QStringLiteral("texts beyond the 64 KB string pool were left out"));
        break;
      }
      // The reference is the far address of the text's first byte, taken before the text is
      // appended; a text at pool offset 5 gets 0x40000005.
      refs.push_back((kPoolSegment << 16) | static_cast<std::uint32_t>(pool.size()));
      QByteArray b = detail::cp932Lossy(t.text).left(255);
      // A NUL inside the text would end it early on reading.
      b.replace('\0', ' ');
      pool.append(b);
      pool.append('\0');
    }
    // Brings the list in line with the references, so the count in the header and the records
    // agree if the loop stopped early.
    texts_.resize(refs.size());

    ArchiveWriter w;
    QByteArray head(static_cast<qsizetype>(kHeaderF), '\0');
    std::memcpy(head.data(), kSignatureF, kSignatureLen);
    // Spaces up to byte 198; the NUL set next ends the signature text, and byte 199 is left for
    // the LF.
    std::memset(head.data() + kSignatureLen, ' ', 199 - kSignatureLen);
    head[static_cast<qsizetype>(kSignatureLen)] = '\0';
    QStringList f(32, QStringLiteral("0"));
    f[0] = QString::number(lines_.size());
    f[1] = QString::number(arcs_.size());
    f[2] = QString::number(texts_.size());
    f[3] = QString::number(points_.size());
    f[4] = QStringLiteral("0");
    // Must agree with this group's entry in the scale table, or the reader drops the whole table.
    f[9] = QString::number(d_.scaleOf(d_.writeGroup), 'g', 9);
    // Group * 16 + layer: write group 2 with layer 3 gives 35.
    f[10] = QString::number(d_.writeGroup * 16 + d_.groups[static_cast<size_t>(d_.writeGroup)].writeLayer);
    f[11] = QString::number((d_.paperSize >= 0 && d_.paperSize <= 4) ? d_.paperSize : 3);
    f[27] = QStringLiteral("259");
    // Half sheet width, half height and full width in file units; for A3 the middle one is 259 *
    // 297 / 420, rounded to 183.
    f[28] = QString::number(std::lround(259 * sheet_.h / sheet_.w));
    f[30] = QStringLiteral("518");
    putCsv(head, 200, f.join(QLatin1Char(',')));
    putCsv(head, 400, QStringLiteral("0"));
    // The segment marker %1 appears twice and one arg() fills both. For a pool of 26 bytes the
    // text is "4000:0000,4000:001a".
    putCsv(head, 600, QStringLiteral("%1:%2,%1:%3")
                          .arg(kPoolSegment, 4, 16, QLatin1Char('0'))
                          .arg(0, 4, 16, QLatin1Char('0'))
                          .arg(pool.size(), 4, 16, QLatin1Char('0')));
    for (int lf : {199, 399, 599, 799}) head[lf] = '\n';
    // Styles and scales go into one buffer, 88 + 64 bytes, because the two tables adjoin in the
    // header and can be copied in one piece.
    ArchiveWriter hw;
    for (int i = 0; i <= 10; ++i) {
      const Style& s = styles_[static_cast<size_t>(i)];
      hw.u16(static_cast<std::uint16_t>(s.pen));
      hw.u16(tenths(s.w));
      hw.u16(tenths(s.h));
      hw.u16(tenths(s.d));
    }
    for (int g = 0; g < 16; ++g) hw.f32(toF32(d_.scaleOf(g)));
    std::memcpy(head.data() + kTextStyles, hw.bytes().constData(), static_cast<size_t>(hw.bytes().size()));
    // Every group and layer editable and shown, layer 0 the write layer of each group.
    std::memset(head.data() + kScales + 64, 1, 544);
    w.raw(head);

    for (const auto& l : lines_) {
      w.f32(ux(l.a.x));
      w.f32(uy(l.a.y));
      w.f32(ux(l.b.x));
      w.f32(uy(l.b.y));
      attrs(w, l.attr);
    }
    for (const auto& a : arcs_) {
      w.f32(ux(a.c.x));
      w.f32(uy(a.c.y));
      w.f32(toF32(a.r / unit_));
      // The lower limit keeps at least 1 in the file, since the reader takes 0 as a circle. A
      // flatness that is not finite is written as 10000, a circle.
      w.u16(static_cast<std::uint16_t>(std::lround(std::isfinite(a.flat) ? std::clamp(a.flat, 0.0001, 1.0) * 10000 : 10000.0)));
      w.i32(angleUnits(a.sa));
      w.i32(angleUnits(a.ea));
      w.i32(angleUnits(a.tilt));
      attrs(w, a.attr);
    }
    // By index, since refs runs parallel to texts_.
    for (size_t i = 0; i < texts_.size(); ++i) {
      const auto& t = texts_[i];
      w.f32(ux(t.a.x));
      w.f32(uy(t.a.y));
      w.f32(ux(t.b.x));
      w.f32(uy(t.b.y));
      w.u32(refs[i]);
      w.u8(static_cast<std::uint8_t>(t.style));
      w.u8(static_cast<std::uint8_t>(t.attr.layerNo()));
      w.u16(0);
    }
    // Has to follow the text records directly; the reader computes the pool's place from the three
    // counts before it.
    w.raw(pool);
    for (const auto& p : points_) {
      w.f32(ux(p.a.x));
      w.f32(uy(p.a.y));
      w.u8(static_cast<std::uint8_t>(p.attr.layerNo()));
      w.u8(static_cast<std::uint8_t>(pen(p.attr.penColor)));
      w.u16(0);
    }
    for (int n = 0; n < 256; ++n) w.raw(slot(d_.groups[static_cast<size_t>(n / 16)].layers[static_cast<size_t>(n % 16)].name, 8));
    for (int g = 0; g < 16; ++g) w.raw(slot(d_.groups[static_cast<size_t>(g)].name, 16));
    return std::move(w.bytes());
  }

private:
  // Starts as the identity; collect() multiplies the nested inserts into it.
  struct Xf {  // p' = M p + t, in paper mm
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Point map(Point p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  };
  struct Seg {
    Attr attr;
    Point a, b;
  };
  // The radius is in paper mm and flat is the ratio of the axes; only sa, ea and tilt are in
  // degrees. Equal sa and ea stand for a full circle.
  struct Arc {
    Attr attr;
    Point c;
    double r, flat, sa, ea, tilt;  // degrees
  };
  // Width, height and spacing are already scaled to paper mm; style stays 1 until chooseStyles()
  // assigns it.
  struct Txt {
    Attr attr;
    Point a, b;
    QString text;
    double w, h, d;
    int style = 1;
  };
  struct Pt {
    Attr attr;
    Point a;
  };
  struct Style {
    int pen = 2;
    double w = 2.5, h = 2.5, d = 0;
  };

  // Adds each message once, however many entities cause it; a null notes_ drops them.
  void note(const QString& s) {
    if (notes_ && !notes_->contains(s)) notes_->append(s + QLatin1Char('\n'));
  }

  // JWC pens are 1..9: other colours take the pen of the nearest screen colour.
  int pen(int p) const {
    if (p >= 1 && p <= 9) return p;
    // Nearest by the sum of squared red, green and blue differences. On a tie the lower pen number
    // stays, as only a smaller distance replaces it.
    const std::uint32_t c = d_.penRgb(p);
    int best = 2;
    long bestD = -1;
    for (int k = 1; k <= 9; ++k) {
      const std::uint32_t q = defaultPenColors()[static_cast<size_t>(k)];
      long dd = 0;
      for (int sh = 0; sh < 24; sh += 8) {
        const long x = long((c >> sh) & 0xFF) - long((q >> sh) & 0xFF);
        dd += x * x;
      }
      if (bestD < 0 || dd < bestD) {
        bestD = dd;
        best = k;
      }
    }
    return best;
  }

  // Writes the six bytes in the order the parser's attrs() reads them. Styles outside 1 to 9
  // become 1, and the entity's flags are written as 0.
  void attrs(ArchiveWriter& w, const Attr& a) {
    const int style = (a.penStyle >= 1 && a.penStyle <= 9) ? a.penStyle : 1;
    w.u8(static_cast<std::uint8_t>(style));
    w.u8(static_cast<std::uint8_t>(pen(a.penColor)));
    w.u8(static_cast<std::uint8_t>(a.layerNo()));
    w.u8(0);
    w.u16(0);
  }

  // Converting a double beyond the float range is undefined, hence the clamp; NaN and infinity
  // become 0.
  static float toF32(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<float>(std::clamp(v, -3.0e38, 3.0e38));
  }
  // The remainder stays within 360 degrees either way, at most 23592960 units, so it fits an
  // int32. Negative angles keep their sign.
  static std::int32_t angleUnits(double deg) {
    return static_cast<std::int32_t>(std::lround(std::isfinite(deg) ? std::fmod(deg, 360.0) * kAngleUnit : 0.0));
  }
  // 2.5 mm becomes 25; negative sizes become 0 and large ones stop at 65535.
  static std::uint16_t tenths(double mm) {
    return static_cast<std::uint16_t>(std::lround(std::isfinite(mm) ? std::clamp(mm * 10, 0.0, 65535.0) : 0.0));
  }
  // The inverse of the parser's pt(): the sheet centre on A3 gives 210 / (420 / 518) = 259.
  float ux(double x) const { return toF32((x + sheet_.w / 2) / unit_); }
  float uy(double y) const { return toF32((y + sheet_.h / 2) / unit_); }

  // Asks for at most n - 1 bytes, leaving room for a closing NUL, and fills the rest of the slot
  // with zeros.
  static QByteArray slot(const QString& s, int n) {
    QByteArray b = qdmx::cp932LeftBytes(detail::cp932Lossy(s), n - 1);
    b.append(QByteArray(n - b.size(), '\0'));
    return b;
  }

  // Pads the block with spaces and ends the text with a NUL. At most 198 characters plus the NUL
  // fill the 199 bytes, so the LF position is not touched.
  static void putCsv(QByteArray& head, int at, const QString& text) {
    const QByteArray b = text.toLatin1().left(198);
    std::memset(head.data() + at, ' ', 199);
    std::memcpy(head.data() + at, b.constData(), static_cast<size_t>(b.size()));
    head[at + b.size()] = '\0';
  }

  // Appends an entity to the lists, calling itself for dimension parts and block contents. m maps
  // the entity's coordinates to the sheet, and depth counts the nested inserts.
  void collect(const Entity& e, const Xf& m, int depth) {
    const double det = m.a * m.d - m.b * m.c;
    // Radii and text sizes take a single factor, the root of the area scale: scales 2 and 8 give
    // 4. Points go through the full matrix.
    const double sc = std::sqrt(std::abs(det));
    switch (e.kind) {
      case Kind::Line:
        lines_.push_back({e.attr, m.map(e.p[0]), m.map(e.p[1])});
        break;
      case Kind::Arc: {
        double sa = e.startAngle, sweep = e.arcAngle;
        // JWC stores no direction, so a negative sweep starts from its other end: start 90 with
        // sweep -60 degrees becomes start 30 with sweep 60.
        if (sweep < 0) {
          sa += sweep;
          sweep = -sweep;
        }
        const double rot = std::atan2(m.c, m.a) * 180 / kPi;
        const bool full = e.fullCircle || sweep >= 2 * kPi - 1e-12;
        Arc a{e.attr, m.map(e.p[0]), std::abs(e.radius) * sc, e.flatness, 0, 0, e.tilt * 180 / kPi + rot};
        a.sa = std::fmod(sa * 180 / kPi + 360.0, 360.0);
        // A full circle gets the very same value for both angles, which is how the reader
        // recognises it.
        a.ea = full ? a.sa : std::fmod(a.sa + sweep * 180 / kPi, 360.0);
        if (a.flat > 1) {  // JWC keeps flatness up to 1: turn the axes
          // The radius must change before flat is inverted. Radius 10 with flatness 2 becomes
          // radius 20 with 0.5, turned by 90 degrees. The angles go back by 90 to stay on the same
          // points: a start of 90 becomes (90 + 270) mod 360 = 0.
          a.r *= a.flat;
          a.flat = 1 / a.flat;
          a.tilt += 90;
          a.sa = std::fmod(a.sa + 270, 360);
          a.ea = full ? a.sa : std::fmod(a.ea + 270, 360);
        }
        a.tilt = std::fmod(a.tilt + 360, 360);
        arcs_.push_back(a);
        break;
      }
      case Kind::Point:
        // Left out, in step with the count of 0 in field 4.
        if (e.temporary) break;
        points_.push_back({e.attr, m.map(e.p[0])});
        break;
      case Kind::Text: {
        Txt t{e.attr, m.map(e.p[0]), m.map(e.p[1]), e.text, e.sizeX * sc, e.sizeY * sc, e.spacing * sc};
        // The reader takes the direction from the two ends, so coincident ends are drawn apart by
        // one character width along x.
        if (t.a == t.b) t.b.x += t.w;
        if (!t.text.isEmpty()) texts_.push_back(t);
        break;
      }
      case Kind::Dimension:
        note(QStringLiteral("JWC has no dimensions: they were written as lines and texts"));
        // Parts share the dimension's coordinates, so matrix and depth pass on unchanged.
        for (const auto& part : e.parts) collect(part, m, depth);
        break;
      case Kind::Solid:
        note(QStringLiteral("JWC has no solids: their outlines were written"));
        // Only styles below 101 have their four points joined as corners; the others add no lines.
        if (e.attr.penStyle < 101) {
          for (int i = 0; i < 4; ++i) {
            const Point p = m.map(e.p[i]), q = m.map(e.p[(i + 1) % 4]);
            // Coinciding corners give no edge, so a triangle stored with a repeated corner yields
            // three lines.
            if (!(p == q)) lines_.push_back({e.attr, p, q});
          }
        }
        break;
      case Kind::Block: {
        // Stops blocks that contain themselves, directly or through others, from recursing without
        // end.
        if (depth >= kMaxBlockDepth) break;
        const BlockDef* def = nullptr;
        // The search does not stop at a match, so the last definition with this number counts.
        for (const auto& b : d_.blocks)
          if (b.number == e.blockNo) def = &b;
        if (!def) break;
        note(QStringLiteral("JWC has no blocks: inserts were exploded"));
        const double c = std::cos(e.rotation), s = std::sin(e.rotation);
        // Scales first, then rotates, then moves to the insertion point.
        Xf t{c * e.scaleX, -s * e.scaleY, s * e.scaleX, c * e.scaleY, e.p[0].x, e.p[0].y};
        // The product m * t: inner points pass through this insert first and the enclosing ones
        // after it. The reverse order would apply the outer scale and rotation too early.
        Xf mt{m.a * t.a + m.b * t.c, m.a * t.b + m.b * t.d, m.c * t.a + m.d * t.c, m.c * t.b + m.d * t.d,
              m.a * t.tx + m.b * t.ty + m.tx, m.c * t.tx + m.d * t.ty + m.ty};
        // Inner entities keep their own attributes; pen and layer of the insert are not passed on.
        for (const auto& inner : def->entities) collect(inner, mt, depth + 1);
        break;
      }
    }
  }

  // Ten text styles: the sizes used most, the others take the nearest.
  void chooseStyles() {
    struct Size {
      double w, h, d;
      int pen;
      int uses;
    };
    std::vector<Size> sizes;
    for (const auto& t : texts_) {
      auto it = std::find_if(sizes.begin(), sizes.end(), [&](const Size& s) {
        // Sizes closer than 0.05 mm, half the file's step of 0.1 mm, count as one. The pen belongs
        // to the key because a text gets its colour only through its style.
        return std::abs(s.w - t.w) < 0.05 && std::abs(s.h - t.h) < 0.05 && std::abs(s.d - t.d) < 0.05 && s.pen == pen(t.attr.penColor);
      });
      if (it == sizes.end()) sizes.push_back({t.w, t.h, t.d, pen(t.attr.penColor), 1});
      else ++it->uses;
    }
    // Stable, so sizes used equally often keep the order of their first appearance and the same
    // drawing gives the same styles.
    std::stable_sort(sizes.begin(), sizes.end(), [](const Size& a, const Size& b) { return a.uses > b.uses; });
    if (sizes.size() > 10) {
      note(QStringLiteral("texts of more than ten sizes took the nearest of the ten text styles"));
      sizes.resize(10);
    }
    for (size_t i = 0; i < sizes.size(); ++i)
      styles_[i + 1] = {sizes[i].pen, sizes[i].w, sizes[i].h, sizes[i].d};
    for (auto& t : texts_) {
      int best = 1;
      double bestD = 1e300;
      for (size_t i = 0; i < std::max<size_t>(sizes.size(), 1); ++i) {
        const Style& s = styles_[i + 1];
        // The sum of the size differences in mm. A different pen adds only 0.01, so colour decides
        // between nearly equal sizes and does not outweigh a real difference in size.
        const double dd = std::abs(s.w - t.w) + std::abs(s.h - t.h) + std::abs(s.d - t.d) + (s.pen == pen(t.attr.penColor) ? 0 : 0.01);
        // On equal distance the earlier style wins, which is the one used more.
        if (dd < bestD) {
          bestD = dd;
          best = static_cast<int>(i + 1);
        }
      }
      t.style = best;
    }
  }

  // Borrowed, like notes_; both must outlive the emitter.
  const Drawing& d_;
  QString* notes_;
  Sheet sheet_;
  double unit_;
  std::vector<Seg> lines_;
  std::vector<Arc> arcs_;
  std::vector<Txt> texts_;
  std::vector<Pt> points_;
  std::array<Style, 11> styles_{};
};

}  // namespace

// Parses into a local drawing and moves it out only on success, so a failed or cancelled load
// leaves the caller's drawing as it was.
bool readJwc(std::string_view bytes, Drawing& out, QString* error, const std::function<bool(int)>& progress) {
  Drawing d;
  d.version = 0;
  JwcParser p(bytes, d, progress);
  if (!p.run(error)) return false;
  out = std::move(d);
  return true;
}

// A null notes pointer is accepted; the messages are then dropped.
QByteArray writeJwc(const Drawing& drawing, QString* notes) { return JwcEmitter(drawing, notes).run(); }

}  // namespace qdmx::cad::jww
