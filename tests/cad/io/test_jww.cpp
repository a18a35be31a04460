// JWW/JWC reading and writing: model round trips of every object kind, the
// archive rules (class tags, counts, strings), bad input, and the document
// adapters (real size, colours, layers, blocks exploded, import map).
#include "cad/document/cad_document.h"
#include "cad/io/dxf_io.h"
#include "cad/io/jww_io.h"
#include "cad/io/jww_reader.h"
#include "cad/io/jww_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <numbers>

namespace qdmx::cad::jww {
namespace {

constexpr double kPi = std::numbers::pi;

// The view borrows the array's bytes, so the QByteArray has to outlive it. The explicit size keeps
// zero bytes inside the binary data from ending the view early.
std::string_view view(const QByteArray& b) { return {b.constData(), static_cast<size_t>(b.size())}; }

// The flat layer number 0..255 splits into 16 groups of 16 layers: 18 gives group 1, layer 2, and
// 35 gives group 2, layer 3. Tests written with flat numbers depend on this split when they look
// up a layer's name, state or group scale.
Entity makeLine(double x1, double y1, double x2, double y2, int layerNo = 0, int pen = 2) {
  Entity e;
  e.kind = Kind::Line;
  e.attr.penColor = pen;
  e.attr.group = layerNo / 16;
  e.attr.layer = layerNo % 16;
  e.p[0] = {x1, y1};
  e.p[1] = {x2, y2};
  return e;
}

// The end point lies a fixed 10 to the right whatever the angle of 30 says, so these two are
// independent values for the round trip. A test that wants them to agree sets both itself, as
// jwcSample does.
Entity makeText(double x, double y, const QString& s) {
  Entity e;
  e.kind = Kind::Text;
  e.p[0] = {x, y};
  e.p[1] = {x + 10, y};
  e.textType = 3;
  e.sizeX = 2.5;
  e.sizeY = 3;
  e.spacing = 0.5;
  e.angleDeg = 30;
  e.font = QStringLiteral("ＭＳ ゴシック");
  e.text = s;
  return e;
}

// One of every kind, nested blocks, names, scales.
Drawing sampleDrawing() {
  Drawing d;
  d.memo = QStringLiteral("図面メモ");
  // Coordinates in the drawing are paper millimetres and the group scale turns them into real
  // size. At 1/50 the first line, 100 long on layer 18, loads as 5000.
  d.groups[1].scale = 50;
  d.groups[1].name = QStringLiteral("平面図");
  d.groups[1].layers[2].name = QStringLiteral("壁");
  d.groups[0].layers[0].name = QStringLiteral("通り芯");
  // A user colour, which the disc below refers to by pen number. It only takes part in the round
  // trip from version 420 on.
  d.penColor[120] = 0x00123456;
  d.penName[120] = QStringLiteral("ユーザー色");

  d.entities.push_back(makeLine(0, 0, 100, 0, 18, 8));
  Entity arc;
  arc.kind = Kind::Arc;
  arc.attr.penStyle = 5;
  arc.attr.penWidth = 35;
  arc.p[0] = {10, 20};
  arc.radius = 5;
  arc.startAngle = kPi / 4;
  arc.arcAngle = -kPi / 2;
  arc.tilt = kPi / 6;
  // A flatness other than 1 makes this arc load as an ellipse arc. The circle copied from it
  // resets flatness, tilt and both angles, so that it loads as a true circle.
  arc.flatness = 0.5;
  d.entities.push_back(arc);
  Entity circle = arc;
  circle.flatness = 1;
  circle.tilt = 0;
  circle.startAngle = 0;
  circle.arcAngle = 2 * kPi;
  circle.fullCircle = true;
  d.entities.push_back(circle);
  Entity pt;
  pt.kind = Kind::Point;
  pt.p[0] = {3, 4};
  pt.attr.penStyle = 100;
  pt.code = 7;
  pt.symbolAngle = 0.25;
  pt.symbolScale = 2;
  d.entities.push_back(pt);
  Entity tmp = pt;
  tmp.code = 0;
  tmp.attr.penStyle = 1;
  // Temporary points survive the JWW round trip but are left out when a document is loaded, so two
  // points here give one point record there.
  tmp.temporary = true;
  d.entities.push_back(tmp);
  d.entities.push_back(makeText(1, 2, QStringLiteral("洋室①　床 12.5㎡")));
  Entity dim;
  dim.kind = Kind::Dimension;
  // The first two parts are the dimension line and its text, and the extension lines and points
  // follow. That order matters to the version test, which cuts the list to two parts for old
  // versions.
  dim.sxfMode = 1;
  dim.parts.push_back(makeLine(0, 10, 100, 10));
  dim.parts.push_back(makeText(45, 11, QStringLiteral("100")));
  dim.parts.push_back(makeLine(0, 0, 0, 10));
  dim.parts.push_back(makeLine(100, 0, 100, 10));
  for (int i = 0; i < 4; ++i) {
    Entity p;
    p.kind = Kind::Point;
    // The index picks both the side and the height: 0 and 1 give (0,10) and (100,10) on the
    // dimension line, 2 and 3 give (0,0) and (100,0) at the measured ends. The last two are the
    // temporary ones.
    p.p[0] = {i < 2 ? 100.0 * i : 100.0 * (i - 2), i < 2 ? 10.0 : 0.0};
    p.temporary = i >= 2;
    dim.parts.push_back(p);
  }
  d.entities.push_back(dim);
  Entity solid;
  solid.kind = Kind::Solid;
  // With this pen the fill colour comes from the entity's own rgb value and not from the pen
  // table.
  solid.attr.penColor = kCustomSolidPen;
  solid.rgb = 0x00C8C8C8;
  solid.p[0] = {0, 0};
  solid.p[1] = {10, 0};
  solid.p[2] = {10, 10};
  solid.p[3] = {0, 10};
  d.entities.push_back(solid);
  Entity disc;
  disc.kind = Kind::Solid;
  disc.attr.penStyle = 101;
  disc.attr.penColor = 120;
  disc.p[0] = {50, 50};
  disc.radius = 4;
  disc.flatness = 1;
  disc.arcAngle = 2 * kPi;
  // A filled disc has a centre and a radius in place of four corners, yet shares the Solid kind.
  // Both solids become paint records on loading, hence the two paints expected there.
  disc.solidKind = 100;
  d.entities.push_back(disc);
  Entity ins;
  ins.kind = Kind::Block;
  ins.attr.group = 1;
  ins.p[0] = {200, 100};
  ins.scaleX = 2;
  ins.scaleY = 2;
  ins.rotation = kPi / 2;
  // Blocks are referred to by their number, not by their place in the list: number 7 is the second
  // definition and number 3, used inside it, is the first.
  ins.blockNo = 7;
  d.entities.push_back(ins);

  BlockDef inner;
  inner.number = 3;
  inner.name = QStringLiteral("窓@@SfigorgFlag@@4");
  // This line sits two levels down. Its final place is worked out from the nested insert at (10,0)
  // and then the outer one, which is how the load test proves that the transforms are applied from
  // the inside out.
  inner.entities.push_back(makeLine(0, 0, 1, 0, 18));
  BlockDef outer;
  outer.number = 7;
  outer.referenced = true;
  outer.time = 1234567;
  outer.name = QStringLiteral("住戸");
  outer.entities.push_back(makeLine(0, 0, 0, 5, 18));
  Entity nested;
  nested.kind = Kind::Block;
  nested.p[0] = {10, 0};
  nested.blockNo = 3;
  outer.entities.push_back(nested);
  d.blocks.push_back(inner);
  d.blocks.push_back(outer);
  return d;
}

// Numbers are compared exactly, because a JWW round trip must not change a value. Fields not
// listed here go unchecked, so a new Entity field is covered only once it is added.
void expectSameEntity(const Entity& a, const Entity& b) {
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.attr, b.attr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a.p[i], b.p[i]) << i;
  EXPECT_EQ(a.radius, b.radius);
  EXPECT_EQ(a.startAngle, b.startAngle);
  EXPECT_EQ(a.arcAngle, b.arcAngle);
  EXPECT_EQ(a.tilt, b.tilt);
  EXPECT_EQ(a.flatness, b.flatness);
  EXPECT_EQ(a.fullCircle, b.fullCircle);
  EXPECT_EQ(a.temporary, b.temporary);
  EXPECT_EQ(a.code, b.code);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.font, b.font);
  EXPECT_EQ(a.sizeX, b.sizeX);
  EXPECT_EQ(a.angleDeg, b.angleDeg);
  EXPECT_EQ(a.rgb, b.rgb);
  EXPECT_EQ(a.blockNo, b.blockNo);
  EXPECT_EQ(a.scaleX, b.scaleX);
  EXPECT_EQ(a.rotation, b.rotation);
  EXPECT_EQ(a.solidKind, b.solidKind);
  // The fatal check keeps the loop below from indexing past a shorter part list. It leaves only
  // the current level of the recursion, so the caller goes on with its next part.
  ASSERT_EQ(a.parts.size(), b.parts.size());
  for (size_t i = 0; i < a.parts.size(); ++i) expectSameEntity(a.parts[i], b.parts[i]);
}

TEST(JwwModel, RoundTripOfEveryKindAndVersion) {
  for (std::uint32_t version : {351u, 420u, 600u, 700u}) {
    SCOPED_TRACE(version);
    Drawing d = sampleDrawing();
    d.version = version;
    // The sample is cut down before writing, so that what comes back can be compared with exactly
    // what the old format was given. Dimensions keep their line and text, and the disc's pen 120
    // becomes pen 3.
    if (version < 420)  // no SXF colours, no dimension extension parts
      for (auto& e : d.entities) {
        if (e.kind == Kind::Dimension) {
          e.parts.resize(2);
          e.sxfMode = 0;
        }
        if (e.attr.penColor >= 100) e.attr.penColor = 3;
      }
    // Bytes are made in memory and read straight back, so each pass tests the format alone,
    // without files or the document adapters.
    const QByteArray bytes = writeJww(d);
    Drawing back;
    QString error;
    ASSERT_TRUE(readJww(view(bytes), back, &error)) << error.toStdString();
    EXPECT_EQ(back.version, version);
    EXPECT_EQ(back.memo, d.memo);
    EXPECT_EQ(back.groups[1].scale, 50);
    EXPECT_EQ(back.groups[1].name, d.groups[1].name);
    EXPECT_EQ(back.groups[1].layers[2].name, QStringLiteral("壁"));
    EXPECT_EQ(back.penColor[8], d.penColor[8]);
    // Below 420 the drawing still holds the user colour, but the file has no place for it, so only
    // newer versions can be asked to return it.
    if (version >= 420) {
      EXPECT_EQ(back.penColor[120], 0x00123456u);
      EXPECT_EQ(back.penName[120], QStringLiteral("ユーザー色"));
    }
    ASSERT_EQ(back.entities.size(), d.entities.size());
    for (size_t i = 0; i < d.entities.size(); ++i) {
      SCOPED_TRACE(i);
      expectSameEntity(d.entities[i], back.entities[i]);
    }
    ASSERT_EQ(back.blocks.size(), 2u);
    EXPECT_EQ(back.blocks[1].name, QStringLiteral("住戸"));
    EXPECT_EQ(back.blocks[1].number, 7u);
    EXPECT_EQ(back.blocks[1].time, 1234567u);
    EXPECT_TRUE(back.blocks[1].referenced);
    ASSERT_EQ(back.blocks[1].entities.size(), 2u);
    // The second entity of the outer block is the nested insert, so this checks that a block
    // reference inside a block keeps its number and placement.
    expectSameEntity(back.blocks[1].entities[1], d.blocks[1].entities[1]);
  }
}

// Class tags: the first object of a class registers it, later ones refer to
// it; classes and objects share one counter across both lists, and numbers
// past 0x7FFF take the long form.
TEST(JwwModel, ClassReferencesPastTheShortFormAndLongCounts) {
  Drawing d;
  // The number is chosen to pass two limits at once. 70000 does not fit a 2-byte count, and since
  // each object takes a number from the shared counter, later numbers lie well above 0x7FFF
  // (32767).
  for (int i = 0; i < 70000; ++i) d.entities.push_back(makeLine(i, 0, i, 1));
  BlockDef b;
  b.number = 1;
  b.entities.push_back(makeText(0, 0, QStringLiteral("A")));  // CDataMoji registered past 0x7FFF
  // The second text is the one that has to refer back to its class through the long form. Were
  // that number cut to 15 bits, the reader would find another entry or none.
  b.entities.push_back(makeText(0, 0, QStringLiteral("B")));
  d.blocks.push_back(b);
  const QByteArray bytes = writeJww(d);
  Drawing back;
  QString error;
  ASSERT_TRUE(readJww(view(bytes), back, &error)) << error.toStdString();
  ASSERT_EQ(back.entities.size(), 70000u);
  EXPECT_EQ(back.entities.back().p[0].x, 69999);
  ASSERT_EQ(back.blocks.size(), 1u);
  ASSERT_EQ(back.blocks[0].entities.size(), 2u);
  EXPECT_EQ(back.blocks[0].entities[1].text, QStringLiteral("B"));
}

// Where the entity list starts in a written file (after the header).
size_t listStart(const Drawing& d) {
  Drawing empty = d;
  empty.entities.clear();
  empty.blocks.clear();
  return static_cast<size_t>(writeJww(empty).size()) - 4;  // two empty counts
}

TEST(JwwModel, BadInputFailsWithItsBytePosition) {
  Drawing d;
  d.entities.push_back(makeLine(0, 0, 1, 1));
  const QByteArray good = writeJww(d);
  // From here the bytes are: the count (2), the new-class mark FF FF (2), a schema number (2), the
  // name length (2), then the 8-letter class name at offset 8. The cases below patch these places.
  const size_t at = listStart(d);

  struct Case {
    const char* name;
    QByteArray bytes;
    const char* message;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", QByteArray(), "no \"JwwData.\""});
  cases.push_back({"not jww", QByteArray("JwcData.xxxxxxxx"), "no \"JwwData.\""});
  QByteArray version = good;
  // The version is a 4-byte little-endian number right after the 8-byte signature. Changing its
  // two low bytes is enough to make it 1, and the error names byte 12 because the number has been
  // read by then.
  version[8] = 1;
  version[9] = 0;
  cases.push_back({"version", version, "unsupported JWW data version 1 at byte 12"});
  QByteArray unknown = good;
  // The replacement has the same length as the name it covers, so the stored name length stays
  // right and only the lookup of the class fails.
  unknown.replace(at + 8, 8, "CDataXyz");
  cases.push_back({"unknown class", unknown, "unknown object class \"CDataXyz\""});
  QByteArray badRef = good;
  // Low byte first, this is 0x8005: the top bit marks a class reference and the rest is number 5,
  // which nothing before the first object can have taken.
  badRef[static_cast<qsizetype>(at + 2)] = 0x05;
  badRef[static_cast<qsizetype>(at + 3)] = static_cast<char>(0x80);
  cases.push_back({"class reference", badRef, "class reference 5 to nothing known"});
  QByteArray objRef = good;
  // 0x0001 has no class bit and so points to an object already read. The reader refuses such
  // references instead of sharing the object.
  objRef[static_cast<qsizetype>(at + 2)] = 0x01;
  objRef[static_cast<qsizetype>(at + 3)] = 0x00;
  cases.push_back({"object reference", objRef, "repeated object reference"});
  QByteArray huge = good;
  // FF FF in place of the 2-byte count says that a 4-byte count follows, here 0x7FFFFFFF. It has
  // to be refused by comparing it with the file size, before memory is set aside for that many
  // objects.
  huge[static_cast<qsizetype>(at)] = static_cast<char>(0xFF);
  huge[static_cast<qsizetype>(at + 1)] = static_cast<char>(0xFF);
  huge.insert(static_cast<qsizetype>(at + 2), QByteArray("\xFF\xFF\xFF\x7F", 4));
  cases.push_back({"count beyond the file", huge, "longer than the file"});
  QByteArray longText = writeJww([] {
    Drawing t;
    t.entities.push_back(makeText(0, 0, QStringLiteral("abc")));
    return t;
  }());
  const qsizetype abc = longText.lastIndexOf("abc");
  // The letters themselves now serve as the length: 'a' and 'b' read as 0x6261, or 25185 bytes,
  // far more than remain.
  longText[abc - 1] = static_cast<char>(0xFF);  // 0xFF: a 2-byte length follows
  cases.push_back({"text past the end", longText, "runs past the end"});
  cases.push_back({"not a number", writeJww([] {
                     Drawing t;
                     // The writer lets the value through and the reader turns it away, so a
                     // damaged file cannot bring such a coordinate into a drawing.
                     t.entities.push_back(makeLine(0, std::nan(""), 1, 1));
                     return t;
                   }()),
                   "not a number"});

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing out;
    // The marker shows that a failed read leaves the caller's drawing alone, even where the header
    // was fine and the error came later.
    out.memo = QStringLiteral("untouched");
    QString error;
    EXPECT_FALSE(readJww(view(c.bytes), out, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("at byte"))) << error.toStdString();
    EXPECT_EQ(out.memo, QStringLiteral("untouched"));
  }
}

TEST(JwwModel, UnknownSettingsBeforeTheFiguresAreStepped) {
  // A newer program's extra settings move the list; it is found by the
  // registration of its first class.
  for (int n : {3, 70000}) {
    Drawing d;
    for (int i = 0; i < n; ++i) d.entities.push_back(makeLine(i, 0, i, 1));
    QByteArray bytes = writeJww(d);
    // Twelve bytes go in exactly where the list began, so a reader that trusts the known header
    // length would take 07 07 for the count.
    bytes.insert(static_cast<qsizetype>(listStart(d)), QByteArray(12, '\x07'));
    Drawing back;
    QString error;
    ASSERT_TRUE(readJww(view(bytes), back, &error)) << error.toStdString();
    EXPECT_EQ(back.entities.size(), static_cast<size_t>(n));
  }
}

TEST(JwwModel, EveryTruncationFailsCleanly) {
  const QByteArray bytes = writeJww(sampleDrawing());
  Drawing back;
  ASSERT_TRUE(readJww(view(bytes), back, nullptr));
  // The block list is optional at the very end; anything else cut fails.
  for (qsizetype n = 0; n < bytes.size() - 1; n += (n < 200 || n > bytes.size() - 600) ? 1 : 37) {
    Drawing out;
    QString error;
    const bool ok = readJww(std::string_view(bytes.constData(), static_cast<size_t>(n)), out, &error);
    // A prefix that still reads is passed over. What the loop demands is that reading returns at
    // all and that a failure says where it stopped.
    if (ok) continue;
    ASSERT_TRUE(error.contains(QLatin1String("at byte"))) << n << " " << error.toStdString();
  }
}

TEST(JwwModel, UnicodeStringsAndEightByteBlockTimes) {
  // FF FE FF marks UTF-16 text (newer Jw_cad); a block time of 8 bytes is
  // recognised by its zero upper half.
  Drawing d;
  BlockDef b;
  b.number = 1;
  b.time = 77;
  b.name = QStringLiteral("X");
  d.blocks.push_back(b);
  d.entities.push_back(makeText(0, 0, QStringLiteral("Q")));
  QByteArray bytes = writeJww(d);
  // A short string is one length byte and its characters, so the text "Q" is 01 51. The last match
  // is taken because the figures come after the header, where the same two bytes could turn up by
  // chance.
  const qsizetype q = bytes.lastIndexOf(QByteArray("\x01Q", 2));
  ASSERT_GT(q, 0);
  // After the mark, 02 counts UTF-16 units and not bytes; the units follow low byte first, 34 6C
  // being U+6C34. The file grows by 6 bytes, which is harmless as nothing in it stores absolute
  // positions.
  bytes.replace(q, 2, QByteArray("\xFF\xFE\xFF\x02\x34\x6C\x32\x7A", 8));  // 水稲 as UTF-16LE
  // 77 is 4D 00 00 00 and the block name follows at once, so the pair finds the time field. The
  // length 6 must be given, since the literal contains zeros and would otherwise end after its
  // first byte.
  const qsizetype t = bytes.lastIndexOf(QByteArray("\x4D\x00\x00\x00\x01X", 6));
  ASSERT_GT(t, 0);
  // The four zeros go between time and name and widen the time to 8 bytes. If the reader missed
  // that, it would take the first zero for an empty name and lose its place, which the name check
  // below would show.
  bytes.insert(t + 4, QByteArray(4, '\0'));
  Drawing back;
  QString error;
  ASSERT_TRUE(readJww(view(bytes), back, &error)) << error.toStdString();
  EXPECT_EQ(back.entities[0].text, QStringLiteral("水稲"));
  ASSERT_EQ(back.blocks.size(), 1u);
  EXPECT_EQ(back.blocks[0].time, 77u);
  EXPECT_EQ(back.blocks[0].name, QStringLiteral("X"));
}

// ---- documents ------------------------------------------------------------------

QString writeTemp(QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

TEST(JwwDocument, LoadGivesRealSizeColoursLayersAndExplodedBlocks) {
  QTemporaryDir dir;
  const QString path = writeTemp(dir, QStringLiteral("plan.JWW"), writeJww(sampleDrawing()));
  CadDocument doc;
  QString error;
  ASSERT_TRUE(LoadJwcFile(doc, path, &error)) << error.toStdString();

  int lines = 0, strings = 0, dims = 0, paints = 0, points = 0, arcs = 0, circles = 0, ellipses = 0;
  bool sawScaledWall = false, sawNestedLine = false;
  doc.forEachRecord([&](const ElementRecord& rec) {
    // Pens from the file, user colours included, must all be mapped into the document's palette,
    // whose usable numbers start at 1.
    EXPECT_GE(rec.color, 1);
    EXPECT_LT(rec.color, kPaletteSize);
    switch (rec.type()) {
      case ElmType::Line: {
        ++lines;
        const auto& g = std::get<LineGeom>(rec.geom);
        if (rec.layer == 18 && g.x2 == 5000) {  // group 1 at 1/50: 100 paper mm
          sawScaledWall = true;
          EXPECT_EQ(rec.color, 5);  // pen 8 (red) is the palette's red
        }
        // The nested block's line: (0,0)-(1,0) at (10,0), then rotated 90 and
        // doubled at (200,100), all at 1/50.
        if (std::abs(g.x1 - 10000) < 1e-6 && std::abs(g.y1 - 6000) < 1e-6 && std::abs(g.y2 - 6100) < 1e-6)
          sawNestedLine = true;
        break;
      }
      case ElmType::String: {
        ++strings;
        const auto& s = std::get<StringGeom>(rec.geom);
        EXPECT_EQ(s.text, QStringLiteral("洋室①　床 12.5㎡"));
        // The text is on group 0 with its default scale, so its size is unchanged. The group scale
        // of 50 must not leak into other groups.
        EXPECT_DOUBLE_EQ(s.attr.height, 3);
        EXPECT_DOUBLE_EQ(s.attr.angle, 30);
        break;
      }
      case ElmType::Dimension: {
        ++dims;
        // Starting from -1 makes a call that leaves the value alone fail the comparison below. The
        // eight parts of the file's dimension have to arrive as this one record, not as loose
        // lines and texts.
        int kind = -1;
        EXPECT_TRUE(doc.GetDimKind(rec.elmNo, kind));
        EXPECT_EQ(kind, 0);
        EXPECT_EQ(std::get<DimensionGeom>(rec.geom).text, QStringLiteral("100"));
        break;
      }
      case ElmType::Paint: ++paints; break;
      case ElmType::Point: ++points; break;
      case ElmType::Arc: ++arcs; break;
      case ElmType::Circle: ++circles; break;
      case ElmType::EllipseArc: ++ellipses; break;
      default: break;
    }
  });
  // A dimension whose parts leaked out as separate lines would raise this count, so it guards the
  // grouping as well as the blocks.
  EXPECT_EQ(lines, 3);  // one plus the two of the exploded blocks
  EXPECT_TRUE(sawScaledWall);
  EXPECT_TRUE(sawNestedLine);
  EXPECT_EQ(strings, 1);
  EXPECT_EQ(dims, 1);
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(points, 1);  // the temporary point is left out
  EXPECT_EQ(circles, 1);
  EXPECT_EQ(ellipses, 1);
  EXPECT_EQ(arcs, 0);

  QString name;
  bool w, s, p;
  doc.GetLayerNoInfo(18, name, w, s, p);
  EXPECT_EQ(name, QStringLiteral("壁"));
  doc.GetLayerNoInfo(0, name, w, s, p);
  EXPECT_EQ(name, QStringLiteral("通り芯"));
}

TEST(JwwDocument, ImportMapPutsEverythingOnOneLayerAndKeepsNames) {
  QTemporaryDir dir;
  const QString path = writeTemp(dir, QStringLiteral("a.jww"), writeJww(sampleDrawing()));
  CadDocument doc;
  doc.SetLayerNoInfo(0, QStringLiteral("Read"), false, true, false);
  // A map must hold 256 targets, each a layer from 0 to 255. The first call has the right length
  // but a target of 256, the second valid targets but only 10 entries; both are refused.
  EXPECT_FALSE(SetJWCImportLayer(doc, std::vector<int>(256, 256)));
  EXPECT_FALSE(SetJWCImportLayer(doc, 255, std::vector<int>(10, 0)));
  // This form takes the number of the last source layer, 255, along with the targets. All of them
  // are 0, so figures from different groups and block levels end up together.
  ASSERT_TRUE(SetJWCImportLayer(doc, 255, std::vector<int>(256, 0)));
  ASSERT_TRUE(LoadJwcFile(doc, path));
  EXPECT_GT(doc.elementCount(), 0);
  doc.forEachRecord([](const ElementRecord& rec) { EXPECT_EQ(rec.layer, 0); });
  QString name;
  bool w, s, p;
  doc.GetLayerNoInfo(0, name, w, s, p);
  // The target layer already has a name, and a name from the file, such as the one for its own
  // layer 0, must not replace it.
  EXPECT_EQ(name, QStringLiteral("Read"));
  doc.GetLayerNoInfo(18, name, w, s, p);
  EXPECT_TRUE(name.isEmpty());
}

TEST(JwwDocument, WithoutAMapNamedLayersOfTheDrawingAreNotTaken) {
  QTemporaryDir dir;
  const QString path = writeTemp(dir, QStringLiteral("b.jww"), writeJww(sampleDrawing()));
  CadDocument doc;
  doc.SetLayerNoInfo(18, QStringLiteral("Room"), false, true, true);
  // This sets up two clashes at once: the file's layer 18 is taken by number, and its name is
  // taken by another layer. The import has to find both a free layer and a free name.
  doc.SetLayerNoInfo(1, QStringLiteral("壁"), false, true, true);  // the name the file brings
  ASSERT_TRUE(LoadJwcFile(doc, path));
  // Figures of file layer 18 must not be mixed into the user's layer of the same number.
  EXPECT_EQ(doc.LayerElements(18).Count(), 0);
  QString name;
  bool w, s, p;
  doc.GetLayerNoInfo(18, name, w, s, p);
  EXPECT_EQ(name, QStringLiteral("Room"));
  // File layer 1-2 "壁" went to the first free layer, named so that it stays unique.
  int found = -1;
  for (int n = 0; n < 256; ++n) {
    doc.GetLayerNoInfo(n, name, w, s, p);
    // The prefix is the file's group and layer, 18 being group 1, layer 2. The search goes by
    // name, so the test does not depend on which free layer was picked.
    if (name == QStringLiteral("1-2 壁")) found = n;
  }
  ASSERT_GE(found, 0);
  EXPECT_GT(doc.LayerElements(found).Count(), 0);
}

TEST(JwwDocument, FreshLoadShowsLayersAsTheFileSaysAndSavingKeepsThemAndTheGroupScales) {
  Drawing d = sampleDrawing();  // group 1 at 1/50, layer 1-2 "壁" editable
  d.groups[0].layers[1].name = QStringLiteral("表示のみ");
  // The states used here are 0 for hidden, 1 for shown but not pickable, and 2, the sample's
  // default, for fully editable.
  d.groups[0].layers[1].state = 1;
  d.entities.push_back(makeLine(0, 0, 10, 0, 1, 2));
  d.groups[2].scale = 20;
  d.groups[2].layers[3].name = QStringLiteral("非表示");
  d.groups[2].layers[3].state = 0;
  d.entities.push_back(makeLine(0, 0, 10, 0, 35, 2));
  QTemporaryDir dir;
  const QString path = writeTemp(dir, QStringLiteral("states.jww"), writeJww(d));
  CadDocument doc;
  QString error;
  ASSERT_TRUE(LoadJwcFile(doc, path, &error)) << error.toStdString();
  // Layer numbers stay the same as in the file here because the document is new and no layer is
  // taken yet.
  struct Want {
    int layer;
    const char* name;
    bool shown, pickable;
  } wants[] = {{18, "壁", true, true}, {1, "表示のみ", true, false}, {35, "非表示", false, false}};
  for (const Want& w : wants) {
    QString name;
    bool working, shown, pickable;
    doc.GetLayerNoInfo(w.layer, name, working, shown, pickable);
    EXPECT_EQ(name, QString::fromUtf8(w.name));
    EXPECT_EQ(shown, w.shown) << w.name;
    EXPECT_EQ(pickable, w.pickable) << w.name;
  }
  // Written back: the same states, each group at its own scale, true sizes.
  const QString out = dir.filePath(QStringLiteral("again.jww"));
  ASSERT_TRUE(SaveJWCFile(doc, out, &error)) << error.toStdString();
  Drawing back;
  ASSERT_TRUE(readJwFile(out, back, &error)) << error.toStdString();
  // The document holds real sizes, so each group's scale must be remembered apart from the
  // figures. Without it the writer could not bring the figures back to the paper sizes they came
  // from.
  EXPECT_EQ(back.groups[1].scale, 50);
  EXPECT_EQ(back.groups[2].scale, 20);
  EXPECT_EQ(back.groups[1].layers[2].state, 2);
  EXPECT_EQ(back.groups[0].layers[1].state, 1);
  EXPECT_EQ(back.groups[2].layers[3].state, 0);
  bool sawWall = false, sawHidden = false;
  for (const Entity& e : back.entities) {
    if (e.kind != Kind::Line) continue;
    // 100 paper mm went in at 1/50 as 5000 and must come out as 100 again. The hidden line does
    // the same at 1/20, from 10 to 200 and back, which shows that hidden layers are saved too.
    if (e.attr.layerNo() == 18 && std::abs(e.p[1].x - 100) < 1e-9) sawWall = true;  // paper mm as read
    if (e.attr.layerNo() == 35 && std::abs(e.p[1].x - 10) < 1e-9) sawHidden = true;
  }
  EXPECT_TRUE(sawWall);
  EXPECT_TRUE(sawHidden);
  CadDocument again;
  ASSERT_TRUE(LoadJwcFile(again, out, &error)) << error.toStdString();
  EXPECT_EQ(again.LayerElements(18).Count(), doc.LayerElements(18).Count());
}

// Two file groups landing in one document group: the group of the first
// figure gives the scale, whatever the layer numbers.
TEST(JwwDocument, MappedGroupTakesTheScaleOfItsFirstFigure) {
  // Both orders are run, so a rule that takes the lowest or the highest file group would pass one
  // round and fail the other.
  for (const bool higherFirst : {true, false}) {
    Drawing d;
    d.groups[1].scale = 50;
    d.groups[2].scale = 20;
    // 0x13 is group 1, layer 3 at 1/50, and 0x25 is group 2, layer 5 at 1/20. The map sends them
    // to 0x30 and 0x31, two layers of document group 3, which can keep just one scale.
    const int low = 0x13, high = 0x25;
    d.entities.push_back(makeLine(0, 0, 1, 0, higherFirst ? high : low));
    d.entities.push_back(makeLine(0, 1, 1, 1, higherFirst ? low : high));
    d.entities.push_back(makeLine(0, 2, 1, 2, higherFirst ? high : low));
    QTemporaryDir dir;
    const QString path = writeTemp(dir, QStringLiteral("mapped.jww"), writeJww(d));
    CadDocument doc;
    std::vector<int> map(256);
    for (int n = 0; n < 256; ++n) map[static_cast<size_t>(n)] = n;
    map[low] = 0x30;
    map[high] = 0x31;
    ASSERT_TRUE(SetJWCImportLayer(doc, map));
    QString error;
    ASSERT_TRUE(LoadJwcFile(doc, path, &error)) << error.toStdString();
    // The map is dropped before saving, so the file is written from the document's own layers and
    // group 3 can be looked up directly.
    ClearJWCImportLayer(doc);
    const QString out = dir.filePath(QStringLiteral("again.jww"));
    ASSERT_TRUE(SaveJWCFile(doc, out, &error)) << error.toStdString();
    Drawing back;
    ASSERT_TRUE(readJwFile(out, back, &error)) << error.toStdString();
    // With the higher group first, 1/20 is expected, otherwise 1/50. Sizes are real in the
    // document, so figures from the other group lose nothing by being written at this scale.
    EXPECT_EQ(back.groups[3].scale, higherFirst ? 20 : 50);
  }
}

TEST(JwwDocument, FailedLoadLeavesTheDocumentAsItWas) {
  QTemporaryDir dir;
  QByteArray bytes = writeJww(sampleDrawing());
  // By this point the reader has seen complete layer names and figures. The checks below therefore
  // prove that nothing is handed to the document until the whole file has been read.
  bytes.chop(40);  // inside the block definitions, after every figure
  const QString path = writeTemp(dir, QStringLiteral("cut.jww"), bytes);
  CadDocument doc;
  doc.AddLine(0, 0, 1, 1);
  QString error;
  EXPECT_FALSE(LoadJwcFile(doc, path, &error));
  EXPECT_TRUE(error.contains(QLatin1String("at byte"))) << error.toStdString();
  EXPECT_EQ(doc.elementCount(), 1);
  QString name;
  bool w, s, p;
  doc.GetLayerNoInfo(18, name, w, s, p);
  EXPECT_TRUE(name.isEmpty());
  EXPECT_FALSE(LoadJwcFile(doc, dir.filePath(QStringLiteral("missing.jww")), &error));
  EXPECT_EQ(doc.elementCount(), 1);
}

// No draw scale is set, so values pass through at full size and most can be compared exactly. Arc
// angles and the text position get a small tolerance because they are converted on the way.
TEST(JwwDocument, SaveAndLoadKeepTheDrawing) {
  CadDocument doc;
  doc.SetLayerNoInfo(3, QStringLiteral("壁芯"), true, true, true);
  doc.SetLineColor(6);
  doc.SetLineType(3);
  doc.SetLineWidth(5);
  doc.AddLine(0, 0, 3640, 0);
  doc.AddArc2(100, 200, 50, 10, 100);
  doc.AddPoint(7, 8);
  doc.SetTextHeightD(250);
  doc.SetTextWidthD(200);
  doc.AddString(1, 500, 600, QStringLiteral("和室　６帖"));
  doc.AddLenDim(0, 2, {0, 3640}, {0, 0}, 2, {0, 3640}, {500, 500}, QStringLiteral("3640"));
  doc.AddPoly(3, {0, 10, 20}, {0, 10, 0});
  doc.AddPaintPoly(4, {0, 100, 100, 0}, {0, 0, 100, 100}, 0x00336699);
  doc.SetLayerNoInfo(4, QStringLiteral("隠す"), false, false, false);
  doc.SetLayerNoInfo(3, QStringLiteral("壁芯"), true, true, true);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.JWW"));
  QString error;
  ASSERT_TRUE(SaveJWCFile(doc, path, &error)) << error.toStdString();
  CadDocument back;
  ASSERT_TRUE(LoadJwcFile(back, path, &error)) << error.toStdString();

  // These point to records inside the two documents, so neither document may be changed while the
  // comparison runs.
  std::vector<const ElementRecord*> a, b;
  doc.forEachRecord([&](const ElementRecord& r) { a.push_back(&r); });
  back.forEachRecord([&](const ElementRecord& r) { b.push_back(&r); });
  // The polyline comes back as its two lines.
  ASSERT_EQ(b.size(), a.size() + 1);
  for (size_t i = 0, j = 0; i < a.size(); ++i, ++j) {
    SCOPED_TRACE(i);
    const ElementRecord& x = *a[i];
    const ElementRecord& y = *b[j];
    EXPECT_EQ(y.layer, x.layer);
    // A paint carries its own rgb value, which is compared further down, so its palette colour is
    // not required to match.
    if (x.type() != ElmType::Paint) {
      EXPECT_EQ(y.color, x.color);
    }
    if (x.type() == ElmType::Poly) {
      EXPECT_EQ(y.type(), ElmType::Line);
      // Together with the loop's own step this moves j by two: the polyline at i = 5 covers
      // records 5 and 6, and the paint at i = 6 is compared with record 7.
      ++j;
      continue;
    }
    EXPECT_EQ(y.type(), x.type());
    if (x.type() == ElmType::Line) {
      EXPECT_EQ(y.lineType, 3);
      EXPECT_EQ(y.lineWidth, 5);
      EXPECT_EQ(std::get<LineGeom>(y.geom), std::get<LineGeom>(x.geom));
    }
    if (x.type() == ElmType::Arc) {
      const auto& p = std::get<ArcGeom>(x.geom);
      const auto& q = std::get<ArcGeom>(y.geom);
      EXPECT_NEAR(q.sa, p.sa, 1e-9);
      EXPECT_NEAR(q.ea, p.ea, 1e-9);
      EXPECT_EQ(q.r, p.r);
    }
    if (x.type() == ElmType::String) {
      const auto& p = std::get<StringGeom>(x.geom);
      const auto& q = std::get<StringGeom>(y.geom);
      EXPECT_EQ(q.text, p.text);
      EXPECT_DOUBLE_EQ(q.attr.height, 250);
      EXPECT_NEAR(q.pts[0].x, p.pts[0].x, 1e-9);
    }
    if (x.type() == ElmType::Dimension) {
      const auto& q = std::get<DimensionGeom>(y.geom);
      EXPECT_EQ(q.text, QStringLiteral("3640"));
      // The measured points and the points on the dimension line are stored in the file as
      // separate parts. Equality here shows that they are put back in the right list and in the
      // same order.
      EXPECT_EQ(q.ptsA, std::get<DimensionGeom>(x.geom).ptsA);
      EXPECT_EQ(q.ptsB, std::get<DimensionGeom>(x.geom).ptsB);
    }
    if (x.type() == ElmType::Paint) {
      EXPECT_EQ(std::get<PaintGeom>(y.geom).rgb, 0x00336699u);
    }
  }
  QString name;
  bool w, s, p;
  back.GetLayerNoInfo(3, name, w, s, p);
  EXPECT_EQ(name, QStringLiteral("壁芯"));
}

TEST(JwwDocument, ExportLayerMapWritesOnlyMappedLayersUnderTheirTargets) {
  CadDocument doc;
  doc.SetLayerNoInfo(1, QStringLiteral("Room"), true, true, true);
  doc.AddLine(0, 0, 1, 0);
  doc.SetLayerNoInfo(2, QStringLiteral("Area"), true, true, true);
  doc.AddLine(0, 0, 2, 0);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("m.jww"));
  // The two lists run in parallel, document layer name to name in the file. A layer that is not
  // listed is left out, with its name as well as its figures, and a mapped layer keeps its number.
  ASSERT_TRUE(SaveJWCFile(doc, path, {QStringLiteral("Room")}, {QStringLiteral("部屋")}));
  Drawing d;
  ASSERT_TRUE(readJwFile(path, d, nullptr));
  ASSERT_EQ(d.entities.size(), 1u);
  EXPECT_EQ(d.entities[0].attr.layerNo(), 1);
  EXPECT_EQ(d.groups[0].layers[1].name, QStringLiteral("部屋"));
  EXPECT_TRUE(d.groups[0].layers[2].name.isEmpty());

  // The drawing's exchange map (SetDXFImportLayer) serves all writers.
  ASSERT_TRUE(SetDXFImportLayer(doc, {QStringLiteral("Area")}, {QStringLiteral("Area")}));
  ASSERT_TRUE(SaveJWCFile(doc, path));
  // The same Drawing is used again, so a count of one also shows that reading replaces the old
  // contents and does not add to them.
  ASSERT_TRUE(readJwFile(path, d, nullptr));
  ASSERT_EQ(d.entities.size(), 1u);
  EXPECT_EQ(d.entities[0].attr.layerNo(), 2);
}

// The drawing is handed to buildRecords directly, without a file. A block that holds itself would
// expand for ever, so the depth limit has to stop it with an error before the stack runs out.
TEST(JwwDocument, DeepOrRecursiveBlocksAreRefused) {
  Drawing d;
  BlockDef self;
  self.number = 1;
  Entity ins;
  ins.kind = Kind::Block;
  ins.blockNo = 1;
  self.entities.push_back(ins);
  d.blocks.push_back(self);
  d.entities.push_back(ins);
  CadDocument doc;
  std::vector<ElementRecord> recs;
  QString error;
  EXPECT_FALSE(buildRecords(d, doc, recs, &error));
  EXPECT_TRUE(error.contains(QLatin1String("nest deeper"))) << error.toStdString();
}

// Fixtures made by our writer: the reader must keep reading them as written.
// QDMX_REGEN_FIXTURES=1 writes them again.
TEST(JwwFixtures, CommittedFilesReadAsWritten) {
  const QString dirPath = QStringLiteral(QDMX_SOURCE_DIR "/tests/cad/io/jww");
  const QString path = dirPath + QStringLiteral("/sample_v600.jww");
  // With the variable set, the file is written first and then read in the same run, so that run
  // says nothing about older bytes. The inner scope closes the file before it is opened again.
  if (qEnvironmentVariableIsSet("QDMX_REGEN_FIXTURES")) {
    QDir().mkpath(dirPath);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(writeJww(sampleDrawing()));
  }
  Drawing d;
  QString error;
  ASSERT_TRUE(readJwFile(path, d, &error)) << error.toStdString();
  const Drawing want = sampleDrawing();
  ASSERT_EQ(d.entities.size(), want.entities.size());
  for (size_t i = 0; i < want.entities.size(); ++i) expectSameEntity(d.entities[i], want.entities[i]);
  EXPECT_EQ(d.blocks.size(), 2u);
}

}  // namespace
}  // namespace qdmx::cad::jww

namespace qdmx::cad::jww {
namespace {

// A separate sample kept to what JWC can carry: plain pens and styles, and one block to be broken
// up. Two group scales and names are set so that the per-group tables are tested beyond their
// first entry.
Drawing jwcSample() {
  Drawing d;
  d.paperSize = 3;
  d.groups[0].scale = 100;
  d.groups[0].layers[1].name = QStringLiteral("壁");
  d.groups[2].name = QStringLiteral("一階");
  d.groups[2].scale = 50;
  d.entities.push_back(makeLine(-100, -50, 100, 50, 1, 8));
  Entity arc;
  arc.kind = Kind::Arc;
  arc.attr.penColor = 3;
  arc.attr.penStyle = 2;
  arc.p[0] = {10, 20};
  arc.radius = 5;
  arc.startAngle = kPi / 2;
  arc.arcAngle = kPi;
  arc.tilt = 0;
  d.entities.push_back(arc);
  Entity circle = arc;
  circle.fullCircle = true;
  circle.startAngle = 0;
  circle.arcAngle = 2 * kPi;
  // The circle alone moves to group 2, so the test can tell that arcs keep their group.
  circle.attr.group = 2;
  d.entities.push_back(circle);
  Entity t = makeText(5, 5, QStringLiteral("和室６帖"));
  t.angleDeg = 0;
  // The end point is set level with the start to agree with the angle of 0.
  t.p[1] = {25, 5};
  t.attr.penColor = 5;
  d.entities.push_back(t);
  Entity p;
  p.kind = Kind::Point;
  p.attr.penColor = 6;
  p.p[0] = {1, 2};
  d.entities.push_back(p);
  // A block and a dimension, which JWC cannot hold, come as their parts.
  BlockDef b;
  b.number = 4;
  b.entities.push_back(makeLine(0, 0, 1, 0, 1));
  d.blocks.push_back(b);
  Entity ins;
  ins.kind = Kind::Block;
  ins.blockNo = 4;
  ins.p[0] = {50, 0};
  ins.rotation = kPi / 2;
  ins.scaleX = ins.scaleY = 10;
  d.entities.push_back(ins);
  return d;
}

TEST(Jwc, RoundTripKeepsFiguresInSinglePrecision) {
  QString notes;
  const QByteArray bytes = writeJwc(jwcSample(), &notes);
  // The writer reports what it had to change. The block is not an error, but the caller must be
  // able to tell the user that it is no longer one object.
  EXPECT_TRUE(notes.contains(QLatin1String("exploded"))) << notes.toStdString();
  // The kind is recognised from the bytes alone, which readJwAny needs since it is given no file
  // name.
  EXPECT_EQ(detectKind(view(bytes)), FileKind::Jwc);
  Drawing d;
  QString error;
  ASSERT_TRUE(readJwAny(view(bytes), d, &error)) << error.toStdString();
  EXPECT_EQ(d.groups[0].scale, 100);
  EXPECT_EQ(d.groups[2].scale, 50);
  EXPECT_EQ(d.groups[0].layers[1].name, QStringLiteral("壁"));
  EXPECT_EQ(d.groups[2].name, QStringLiteral("一階"));
  // Records come back by kind: lines, arcs, texts, points.
  ASSERT_EQ(d.entities.size(), 6u);
  const Entity& line = d.entities[0];
  EXPECT_EQ(line.kind, Kind::Line);
  // A 4-byte float holds about seven digits, so positions are compared with a tolerance here,
  // while the JWW tests ask for equality.
  EXPECT_NEAR(line.p[0].x, -100, 1e-3);
  EXPECT_NEAR(line.p[1].y, 50, 1e-3);
  EXPECT_EQ(line.attr.penColor, 8);
  EXPECT_EQ(line.attr.layerNo(), 1);
  const Entity& exploded = d.entities[1];
  // The block's line (0,0)-(1,0) grows tenfold to (10,0), turns by 90 degrees to (0,10) and moves
  // by (50,0), giving (50,0)-(50,10).
  EXPECT_NEAR(exploded.p[0].x, 50, 1e-3);
  EXPECT_NEAR(exploded.p[1].y, 10, 1e-3);
  const Entity& arc = d.entities[2];
  EXPECT_EQ(arc.kind, Kind::Arc);
  EXPECT_NEAR(arc.radius, 5, 1e-4);
  EXPECT_NEAR(arc.startAngle, kPi / 2, 1e-6);
  EXPECT_NEAR(arc.arcAngle, kPi, 1e-6);
  EXPECT_EQ(arc.attr.penStyle, 2);
  EXPECT_TRUE(d.entities[3].fullCircle);
  EXPECT_EQ(d.entities[3].attr.group, 2);
  const Entity& text = d.entities[4];
  EXPECT_EQ(text.text, QStringLiteral("和室６帖"));
  EXPECT_NEAR(text.sizeY, 3, 1e-9);
  EXPECT_EQ(text.attr.penColor, 5);
  EXPECT_EQ(d.entities[5].kind, Kind::Point);
  EXPECT_EQ(d.entities[5].attr.penColor, 6);
}

TEST(Jwc, ShortHeaderWithWholeNumberScales) {
  // The older header keeps scales as 2-byte numbers and is 32 bytes shorter.
  QByteArray bytes = writeJwc(jwcSample());
  // The scales start at byte 1797 and take 16 times 4 bytes. The test keeps everything before
  // them, writes them as 16 times 2 bytes, and then goes on from byte 1861.
  QByteArray shorter = bytes.left(1797);
  // This byte of the signature changes together with the form of the scales, to match the older
  // header.
  shorter[22] = '.';
  for (int g = 0; g < 16; ++g) {
    float f;
    // memcpy is used because the offset is not aligned for a float. A scale of 50 then goes out as
    // 32 00, low byte first.
    std::memcpy(&f, bytes.constData() + 1797 + 4 * g, 4);
    const auto v = static_cast<std::uint16_t>(f);
    shorter.append(static_cast<char>(v & 0xFF));
    shorter.append(static_cast<char>(v >> 8));
  }
  shorter.append(bytes.mid(1797 + 64));
  Drawing d;
  QString error;
  ASSERT_TRUE(readJwc(view(shorter), d, &error)) << error.toStdString();
  EXPECT_EQ(d.groups[2].scale, 50);
  EXPECT_EQ(d.entities.size(), 6u);
}

TEST(Jwc, BadInputFailsWithItsBytePosition) {
  const QByteArray good = writeJwc(jwcSample());
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* message;
  };
  std::vector<Case> cases;
  // The padding makes the data longer than the header, so the signature is what fails and not the
  // length.
  cases.push_back({"signature", QByteArray("jw_cad(c)data.......x.f.m...............").leftJustified(3000, ' '), "signature"});
  QByteArray lf = good;
  lf[399] = ' ';
  cases.push_back({"line end", lf, "at byte 399"});
  QByteArray count = good;
  // The record counts fix the exact length of a JWC file. A changed digit and a single missing
  // byte at the end therefore give the same error.
  count[200] = '9';
  cases.push_back({"counts", count, "do not match the file size"});
  cases.push_back({"cut", good.left(good.size() - 1), "do not match the file size"});
  cases.push_back({"header cut", good.left(1000), "inside the JWC header"});
  QByteArray pool = good;
  pool.replace(600, 4, "zzzz");
  cases.push_back({"pool", pool, "string pool addresses"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing out;
    QString error;
    EXPECT_FALSE(readJwAny(view(c.bytes), out, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("at byte"))) << error.toStdString();
  }
  // Since the counts fix the length, no shorter prefix may be accepted, unlike JWW, where some
  // cuts can still read. The null error pointer also checks that the message is optional.
  for (qsizetype n = 0; n < good.size(); n += 13) {
    Drawing out;
    EXPECT_FALSE(readJwAny(std::string_view(good.constData(), static_cast<size_t>(n)), out, nullptr));
  }
}

TEST(Jwc, DocumentSavedAsJwcLoadsBack) {
  CadDocument doc;
  // At 1/50 the length 3640 is stored as 72.8 paper mm in single precision, and its rounding error
  // is multiplied by 50 on the way back. The tolerances below are in real size and leave room for
  // that.
  doc.SetDrawArea(0, 0, 841, 594, 0.02);  // 1/50
  doc.SetLayerNoInfo(5, QStringLiteral("Room"), true, true, true);
  doc.AddLine(0, 0, 3640, 1820);
  doc.AddArc2(1000, 1000, 455, 0, 90);
  doc.SetTextHeightD(150);
  doc.SetTextWidthD(150);
  doc.AddString(1, 200, 300, QStringLiteral("洋室"));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("plan01.JWC"));
  QString error;
  ASSERT_TRUE(SaveJWCFile(doc, path, &error)) << error.toStdString();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The extension in the path selects the format, in capitals too. Looking at the raw bytes proves
  // it, because a JWW file under this name might load back just as well.
  EXPECT_TRUE(f.read(13) == "jw_cad(c)data");
  CadDocument back;
  ASSERT_TRUE(LoadJwcFile(back, path, &error)) << error.toStdString();
  std::vector<const ElementRecord*> recs;
  back.forEachRecord([&](const ElementRecord& r) { recs.push_back(&r); });
  // Line, arc and text were added in the order in which JWC stores the kinds, so the records can
  // be picked by index.
  ASSERT_EQ(recs.size(), 3u);
  const auto& line = std::get<LineGeom>(recs[0]->geom);
  EXPECT_NEAR(line.x2, 3640, 0.05);
  EXPECT_NEAR(line.y2, 1820, 0.05);
  EXPECT_EQ(recs[0]->layer, 5);
  const auto& arc = std::get<ArcGeom>(recs[1]->geom);
  EXPECT_NEAR(arc.r, 455, 0.05);
  EXPECT_NEAR(arc.ea - arc.sa, 90, 1e-3);
  const auto& s = std::get<StringGeom>(recs[2]->geom);
  EXPECT_EQ(s.text, QStringLiteral("洋室"));
  EXPECT_NEAR(s.attr.height, 150, 0.5);
  QString name;
  bool w, sh, p;
  back.GetLayerNoInfo(5, name, w, sh, p);
  EXPECT_EQ(name, QStringLiteral("Room"));
}

TEST(Jwc, FixtureReadsAsWritten) {
  const QString dirPath = QStringLiteral(QDMX_SOURCE_DIR "/tests/cad/io/jww");
  const QString path = dirPath + QStringLiteral("/sample.jwc");
  if (qEnvironmentVariableIsSet("QDMX_REGEN_FIXTURES")) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(writeJwc(jwcSample()));
  }
  Drawing d;
  QString error;
  ASSERT_TRUE(readJwFile(path, d, &error)) << error.toStdString();
  ASSERT_EQ(d.entities.size(), 6u);
  // The text is at place 4 and not at 3 as in the sample, because the reader returns records
  // grouped by kind with the exploded line among the first.
  EXPECT_EQ(d.entities[4].text, QStringLiteral("和室６帖"));
}

}  // namespace
}  // namespace qdmx::cad::jww
