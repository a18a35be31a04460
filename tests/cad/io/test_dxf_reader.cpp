// Reading DXF: files ezdxf wrote compared with what ezdxf sees in them, the
// format details that matter for floor plans, and bad input.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>

#include <cmath>
#include <string>

#include "cad/io/dxf_reader.h"
#include "test_dxf_util.h"

namespace qdmx::cad::dxf {
namespace {

using testutil::fixturePath;

// A minimal R12-style file around some entity text.
std::string wrap(const std::string& entities, const std::string& header = "", const std::string& blocks = "") {
  // HEADER is written even when empty, and BLOCKS only when there is something in it. The colour
  // test cuts this empty HEADER off by its length, so its text must stay as it is.
  std::string s = "0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n";
  if (!blocks.empty()) s += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
  s += "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
  return s;
}

// Reads text that is expected to be valid. EXPECT does not end the test, so after a failure the
// drawing still comes back; callers therefore check the entity count, use at() or test for null
// before they look at an entity.
Drawing readOk(const std::string& text) {
  Drawing d;
  QString err;
  EXPECT_TRUE(readDxf(text, d, &err)) << err.toStdString();
  return d;
}

// The pointer leads into d.entities: it holds only while the drawing lives and its entities are
// not changed. Null means that no entity has this kind.
const Entity* firstOf(const Drawing& d, EntityKind k) {
  for (const Entity& e : d.entities)
    if (e.kind == k) return &e;
  return nullptr;
}

// ---- files written by ezdxf ---------------------------------------------------

class EzdxfFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(EzdxfFixture, ReadsWhatEzdxfSees) {
  const QString name = QString::fromLatin1(GetParam());
  Drawing d;
  QString err;
  ASSERT_TRUE(readDxfFile(fixturePath(name + ".dxf"), d, &err)) << err.toStdString();
  QJsonObject expected = QJsonDocument::fromJson(testutil::readAll(fixturePath(name + ".json"))).object();
  // A missing or unreadable JSON file parses to an empty object; stopping here keeps the
  // comparison from running against nothing.
  ASSERT_FALSE(expected.isEmpty());
  // Both sides are brought to the same JSON description, with 1e-3 as the tolerance for numbers.
  testutil::expectSame(testutil::describe(d), expected, 1e-3, name);
}

// Each name needs a .dxf and a .json file among the fixtures. The text and binary forms go through
// the same check.
INSTANTIATE_TEST_SUITE_P(Fixtures, EzdxfFixture,
                         ::testing::Values("plan_r2000_cp932", "plan_r2000_uescape", "plan_r12_cp932",
                                           "plan_r2018_utf8", "units_metres", "plan_r2000_binary",
                                           "plan_r12_binary"));

TEST(DxfReader, R2018IsUtf8AndCarriesTrueColour) {
  Drawing d;
  QString err;
  ASSERT_TRUE(readDxfFile(fixturePath("plan_r2018_utf8.dxf"), d, &err)) << err.toStdString();
  EXPECT_EQ(d.version, QStringLiteral("AC1032"));
  EXPECT_GE(d.findLayer(QStringLiteral("文字")), 0);
  const Layer& furn = d.layers[d.findLayer(QStringLiteral("FURN"))];
  // True colour is packed as 0xRRGGBB, so 10, 200, 90 is 0x0AC85A.
  EXPECT_EQ(furn.color.rgb, (10 << 16) | (200 << 8) | 90);
  bool sawFurnCircle = false;
  for (const Entity& e : d.entities)
    if (e.kind == EntityKind::Circle && e.layer == d.findLayer(QStringLiteral("FURN"))) sawFurnCircle = true;
  EXPECT_TRUE(sawFurnCircle);
}

TEST(DxfReader, FloorPlanDetails) {
  Drawing d;
  QString err;
  ASSERT_TRUE(readDxfFile(fixturePath("plan_r2000_cp932.dxf"), d, &err)) << err.toStdString();
  EXPECT_EQ(d.codePage, QStringLiteral("ANSI_932"));
  // The Japanese layer name comes through CP932.
  EXPECT_GE(d.findLayer(QStringLiteral("文字")), 0);
  // The door block's arc is BYBLOCK: it takes the insert's red (ACI 1); its
  // line on layer 0 lands on the insert's layer.
  int doorLayer = d.findLayer(QStringLiteral("DOOR"));
  bool sawRedArc = false, sawDoorLine = false;
  for (const Entity& e : d.entities) {
    // The arc is picked out by its centre, as the plan may contain others; if none lies there,
    // sawRedArc stays false and the test fails below.
    if (e.kind == EntityKind::Arc && std::fabs(e.p[0].x - 4000) < 1e-6 && std::fabs(e.p[0].y - 2500) < 1e-6) {
      EXPECT_EQ(e.color.aci, 1);
      EXPECT_EQ(e.layer, doorLayer);
      sawRedArc = true;
    }
    if (e.kind == EntityKind::Line && e.layer == doorLayer) sawDoorLine = true;
  }
  EXPECT_TRUE(sawRedArc);
  EXPECT_TRUE(sawDoorLine);
  EXPECT_EQ(d.layers[d.findLayer(QStringLiteral("FURN"))].color.aci, 140);
  // The dimension keeps its block as parts and its measured text.
  const Entity* dim = firstOf(d, EntityKind::Dimension);
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->text, QStringLiteral("8000"));
  // The parts are what the dimension looks like when drawn; its text is kept apart from them.
  EXPECT_FALSE(dim->parts.empty());
  const Entity* hatch = firstOf(d, EntityKind::Hatch);
  ASSERT_NE(hatch, nullptr);
  ASSERT_EQ(hatch->loops.size(), 1u);
  EXPECT_EQ(hatch->loops[0].size(), 5u);  // closed: first point repeated
}

// ---- format details -------------------------------------------------------------

TEST(DxfReader, BulgesBecomeArcsAndStraightRunsStayPolylines) {
  // Square 0..10 whose top edge (10,10)->(0,10) bulges outwards by a half circle.
  Drawing d = readOk(wrap(
      "0\nLWPOLYLINE\n8\nA\n90\n4\n70\n1\n10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n10\n42\n1\n10\n0\n20\n10\n"));
  // The bulge splits the outline in three: the straight run (0,0), (10,0), (10,10) with its 3
  // points, the arc, and the closing edge.
  ASSERT_EQ(d.entities.size(), 3u);
  EXPECT_EQ(d.entities[0].kind, EntityKind::Polyline);
  EXPECT_EQ(d.entities[0].points.size(), 3u);
  // A bulge is the tangent of a quarter of the arc's angle, so 1 means 4 x 45 = 180 degrees. The
  // chord from (10,10) to (0,10) is then the diameter, which gives centre (5,10) and radius 5.
  const Entity& arc = d.entities[1];
  ASSERT_EQ(arc.kind, EntityKind::Arc);
  EXPECT_NEAR(arc.p[0].x, 5, 1e-9);
  EXPECT_NEAR(arc.p[0].y, 10, 1e-9);
  EXPECT_NEAR(arc.radius, 5, 1e-9);
  EXPECT_NEAR(arc.startAngle, 0, 1e-9);
  EXPECT_NEAR(arc.endAngle, 180, 1e-9);
  EXPECT_EQ(d.entities[2].kind, EntityKind::Polyline);  // the closing edge (0,10)->(0,0)
}

TEST(DxfReader, InsertWithRowsColumnsAndNesting) {
  // INNER stands at (5,0) in OUTER, which is also OUTER's base point, so the two cancel out and
  // the line starts right at the insert. The scale of 2 makes it 2 long.
  const std::string blocks =
      "0\nBLOCK\n2\nINNER\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n"
      "0\nBLOCK\n2\nOUTER\n10\n5\n20\n0\n0\nINSERT\n8\n0\n2\nINNER\n10\n5\n20\n0\n41\n2\n42\n2\n0\nENDBLK\n";
  // OUTER at (100,0), rotated 90 degrees, 2 columns x 3 rows spaced 50 x 20.
  Drawing d = readOk(wrap("0\nINSERT\n8\nW\n2\nOUTER\n10\n100\n20\n0\n50\n90\n70\n2\n71\n3\n44\n50\n45\n20\n", "",
                          blocks));
  // 2 columns x 3 rows of a block that comes down to one line.
  ASSERT_EQ(d.entities.size(), 6u);
  // Cell (col 0, row 0): the inner line runs from the base point 2 units along
  // the block x axis, which the rotation turns to +y.
  const Entity& l = d.entities[0];
  EXPECT_EQ(l.kind, EntityKind::Line);
  EXPECT_NEAR(l.p[0].x, 100, 1e-9);
  EXPECT_NEAR(l.p[0].y, 0, 1e-9);
  EXPECT_NEAR(l.p[1].x, 100, 1e-9);
  EXPECT_NEAR(l.p[1].y, 2, 1e-9);
  EXPECT_EQ(d.layers[l.layer].name, QStringLiteral("W"));  // layer 0 takes the insert's layer
  // Column spacing runs along the rotated x axis (+y), rows along -x.
  const Entity& last = d.entities[5];
  // The last cell is column 1, row 2. The row offset 2 x 20 turns to -x and gives 60; the column
  // offset 1 x 50 turns to +y and gives 50.
  EXPECT_NEAR(last.p[0].x, 100 - 2 * 20, 1e-9);
  EXPECT_NEAR(last.p[0].y, 50, 1e-9);
}

TEST(DxfReader, MirroredInsertKeepsArcsCounterClockwise) {
  const std::string blocks = "0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nARC\n8\n0\n10\n0\n20\n0\n40\n10\n50\n0\n51\n90\n0\nENDBLK\n";
  Drawing d = readOk(wrap("0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n41\n-1\n", "", blocks));
  ASSERT_EQ(d.entities.size(), 1u);
  const Entity& a = d.entities[0];
  ASSERT_EQ(a.kind, EntityKind::Arc);
  // Mirroring in x takes an angle a to 180 - a: 0 becomes 180 and 90 stays 90. It also reverses
  // the direction, so start and end change places to keep the arc running from 90 to 180.
  EXPECT_NEAR(a.startAngle, 90, 1e-9);
  EXPECT_NEAR(a.endAngle, 180, 1e-9);
}

TEST(DxfReader, NonUniformScaleTurnsCirclesIntoEllipses) {
  const std::string blocks = "0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n10\n0\nENDBLK\n";
  Drawing d = readOk(wrap("0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n41\n1\n42\n3\n", "", blocks));
  ASSERT_EQ(d.entities.size(), 1u);
  const Entity& e = d.entities[0];
  ASSERT_EQ(e.kind, EntityKind::Ellipse);
  // The radius 10 becomes 10 across and 30 up. p[1] is the long half axis as a vector from the
  // centre, hence its length of 30, and the ratio is short to long, 10 / 30.
  EXPECT_NEAR(std::hypot(e.p[1].x, e.p[1].y), 30, 1e-9);
  EXPECT_NEAR(e.ratio, 1.0 / 3, 1e-9);
}

TEST(DxfReader, ExtrusionDownwardsMirrorsObjectCoordinates) {
  // Groups 210, 220 and 230 give the extrusion (0, 0, -1), under which x changes its sign: the
  // centre goes from 5 to -5 and the angles 0 to 90 become 90 to 180.
  Drawing d = readOk(wrap("0\nARC\n8\n0\n10\n5\n20\n0\n40\n1\n50\n0\n51\n90\n210\n0\n220\n0\n230\n-1\n"));
  const Entity& a = d.entities.at(0);
  EXPECT_NEAR(a.p[0].x, -5, 1e-9);
  EXPECT_NEAR(a.startAngle, 90, 1e-9);
  EXPECT_NEAR(a.endAngle, 180, 1e-9);
}

TEST(DxfReader, SelfInsertingBlockIsCutOffNotLooped) {
  const std::string blocks =
      "0\nBLOCK\n2\nLOOP\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n"
      "0\nINSERT\n8\n0\n2\nLOOP\n10\n1\n20\n0\n0\nENDBLK\n";
  Drawing d = readOk(wrap("0\nINSERT\n8\n0\n2\nLOOP\n10\n0\n20\n0\n", "", blocks));
  // The outer insert draws the block's line once; the insert of LOOP within LOOP is left out and
  // counted under its own reason.
  EXPECT_EQ(d.entities.size(), 1u);
  EXPECT_EQ(d.skipped.at(QStringLiteral("INSERT (block inserts itself)")), 1);
}

TEST(DxfReader, ExplosionBombIsRefusedWithItsLine) {
  // Ten levels of 10 x 10 arrays would be 10^20 lines.
  std::string blocks = "0\nBLOCK\n2\nB0\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n";
  // Each block only inserts the one below it, so a few short records are enough to ask for 100
  // times more at each level. The read has to refuse this without carrying out the expansion.
  for (int i = 1; i <= 10; ++i)
    blocks += "0\nBLOCK\n2\nB" + std::to_string(i) + "\n10\n0\n20\n0\n0\nINSERT\n8\n0\n2\nB" +
              std::to_string(i - 1) + "\n10\n0\n20\n0\n70\n10\n71\n10\n44\n1\n45\n1\n0\nENDBLK\n";
  Drawing d;
  QString err;
  EXPECT_FALSE(readDxf(wrap("0\nINSERT\n8\n0\n2\nB10\n10\n0\n20\n0\n", "", blocks), d, &err));
  // The failure arises while blocks are being expanded, yet the message still has to point to a
  // line of the file.
  EXPECT_TRUE(err.contains(QStringLiteral("line "))) << err.toStdString();
}

TEST(DxfReader, TextEscapesAndMTextCodes) {
  // The rows cover the %% codes of TEXT, the MTEXT codes (formatting is dropped, \P breaks the
  // line, \~ is a blank, a stacked 1^2 reads 1/2), long text whose group 3 pieces come before the
  // last one in group 1, and \M+1 followed by a CP932 code, here 8367.
  struct Case {
    const char* entity;
    const char* expected;
  } cases[] = {
      {"0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\n\\U+5C45\\U+9593 %%c50 %%d %%p1 100%%%\n", "居間 Ø50 ° ±1 100%"},
      {"0\nMTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\n{\\fMS Gothic|b1|i0;\\H2.5;A}\\PB\\~C\\\\D\\{E\\}\\S1^2;\n",
       "A\nB C\\D{E}1/2"},
      {"0\nMTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n3\nabc\n3\ndef\n1\nghi\n", "abcdefghi"},
      {"0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\n\\M+18367\n", "ト"},
  };
  for (const Case& c : cases) {
    Drawing d = readOk(wrap(c.entity));
    ASSERT_EQ(d.entities.size(), 1u) << c.entity;
    EXPECT_EQ(d.entities[0].text, QString::fromUtf8(c.expected)) << c.entity;
  }
}

TEST(DxfReader, CodePageChoice) {
  // The same two characters take 4 bytes here and 6 in UTF-8. 0x8B cannot start a UTF-8 sequence,
  // which is how undeclared CP932 text can be told apart.
  const std::string sjis = "\x8B\x8F\x8A\xD4";  // 居間 in CP932
  const std::string utf8 = "\xE5\xB1\x85\xE9\x96\x93";
  const std::string cp = "9\n$DWGCODEPAGE\n3\nANSI_932\n";
  struct Case {
    std::string header, text;
  } cases[] = {
      {cp, sjis},                                                    // declared
      {"", sjis},                                                    // undeclared, not UTF-8: CP932
      {"", utf8},                                                    // undeclared UTF-8
      {"9\n$ACADVER\n1\nAC1021\n9\n$DWGCODEPAGE\n3\nANSI_932\n", utf8},  // R2007+: always UTF-8
  };
  for (const Case& c : cases) {
    Drawing d = readOk(wrap("0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\n" + c.text + "\n", c.header));
    ASSERT_EQ(d.entities.size(), 1u);
    // All rows expect the same text, so a wrong choice of encoding shows up as a different string.
    EXPECT_EQ(d.entities[0].text, QStringLiteral("居間"));
  }
}

TEST(DxfReader, ColoursByLayerByBlockAndTrueColour) {
  // Group 62 is -3: the sign turns the layer off and 3 remains as its colour. Group 420 is
  // 1193046, which is 0x123456.
  const std::string header =
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nL1\n62\n-3\n420\n1193046\n0\nENDTAB\n0\nENDSEC\n";
  // The layer table has to come before the entities, so the string starts with it, and the substr
  // drops the empty HEADER section that wrap puts in front.
  std::string text = header + wrap("0\nLINE\n8\nL1\n10\n0\n20\n0\n11\n1\n21\n1\n"
                                   "0\nLINE\n8\nL1\n62\n4\n420\n16711680\n10\n0\n20\n0\n11\n1\n21\n1\n")
                                  .substr(std::string("0\nSECTION\n2\nHEADER\n0\nENDSEC\n").size());
  Drawing d = readOk(text);
  ASSERT_EQ(d.entities.size(), 2u);
  const Layer& l1 = d.layers[d.entities[0].layer];
  EXPECT_TRUE(l1.off);  // negative colour: layer off
  // The first line has no colour of its own and takes both the index and the true colour of its
  // layer.
  EXPECT_EQ(d.entities[0].color.aci, 3);
  EXPECT_EQ(d.entities[0].color.rgb, 0x123456);
  EXPECT_EQ(d.entities[1].color.aci, 4);
  // With an index and a true colour on the same entity the true colour wins: 16711680 is 0xFF0000,
  // not the cyan of index 4.
  EXPECT_EQ(d.entities[1].color.effectiveRgb(), 0xFF0000u);
}

TEST(DxfReader, LineEndsAndBlanks) {
  // Each bar stands for a line end, put in below. The codes are padded with blanks, and the values
  // include a plus sign and a decimal comma.
  const std::string body = "0|SECTION|2|ENTITIES|  0|LINE|  8|0| 10|1.5|20|  -2|11|+3|21|4,5|0|ENDSEC|0|EOF|";
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    std::string text;
    for (char c : body) text += c == '|' ? std::string(eol) : std::string(1, c);
    // A UTF-8 byte order mark in front must be skipped, or the first group code would not parse.
    Drawing d = readOk("\xEF\xBB\xBF" + text);
    ASSERT_EQ(d.entities.size(), 1u) << eol;
    EXPECT_DOUBLE_EQ(d.entities[0].p[0].x, 1.5);
    EXPECT_DOUBLE_EQ(d.entities[0].p[0].y, -2);
    EXPECT_DOUBLE_EQ(d.entities[0].p[1].y, 4.5);  // decimal comma
  }
}

TEST(DxfReader, UnitsAndSkippedEntities) {
  Drawing d = readOk(wrap("0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nWIPEOUT\n8\n0\n10\n0\n0\nWIPEOUT\n8\n0\n"
                          "0\nLINE\n8\n0\n67\n1\n10\n0\n20\n0\n11\n1\n21\n1\n",
                          "9\n$INSUNITS\n70\n5\n"));
  ASSERT_EQ(d.entities.size(), 1u);  // the paper space line is not model space
  // $INSUNITS 5 declares centimetres and the drawing is kept in millimetres, so the end at x = 1
  // is read as 10.
  EXPECT_DOUBLE_EQ(d.entities[0].p[1].x, 10);  // centimetres
  EXPECT_EQ(d.skipped.at(QStringLiteral("WIPEOUT")), 2);
}

TEST(DxfReader, PolylineWithVerticesAndSpline) {
  Drawing d = readOk(wrap(
      "0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n0\nVERTEX\n8\n0\n10\n5\n20\n0\n"
      "0\nVERTEX\n8\n0\n10\n5\n20\n5\n0\nSEQEND\n8\n0\n"
      "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n8\n73\n4\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
      "10\n0\n20\n0\n10\n1\n20\n2\n10\n2\n20\n2\n10\n3\n20\n0\n"));
  // The vertices and the SEQEND belong to the POLYLINE and make no entities of their own, which
  // leaves the polyline and the spline.
  ASSERT_EQ(d.entities.size(), 2u);
  EXPECT_EQ(d.entities[0].points.size(), 3u);
  // Degree 3 with four knots at 0 and four at 1 is a single Bezier curve, so it must start and end
  // exactly on its first and last control points.
  const Entity& s = d.entities[1];
  ASSERT_GT(s.points.size(), 8u);
  EXPECT_NEAR(s.points.front().x, 0, 1e-9);
  EXPECT_NEAR(s.points.back().x, 3, 1e-9);
  // At t = 0.5 the heights 0, 2, 2, 0 weigh 1, 3, 3, 1 over 8: (6 + 6) / 8 = 1.5. The middle one
  // of the sampled points has to fall on that parameter.
  EXPECT_NEAR(s.points[s.points.size() / 2].y, 1.5, 1e-9);  // Bezier midpoint
  // A degree above what its control points allow stands as their polygon.
  Drawing bad = readOk(wrap("0\nSPLINE\n8\n0\n71\n9\n"
                            "40\n0\n40\n0\n40\n0\n40\n0\n40\n0\n40\n0\n40\n0\n40\n0\n40\n0\n40\n0\n"
                            "40\n1\n40\n1\n10\n0\n20\n0\n10\n1\n20\n1\n"));
  // Degree 9 would need at least 10 control points and there are 2. The 12 knots do match 2 + 9 +
  // 1, so a check of the knot count alone would let it pass.
  ASSERT_EQ(bad.entities.size(), 1u);
  EXPECT_EQ(bad.entities[0].points.size(), 2u);
}

TEST(DxfReader, TableDrawsAsItsAnonymousBlockAtItsInsertionPoint) {
  Drawing d;
  QString err;
  ASSERT_TRUE(readDxfFile(fixturePath(QStringLiteral("table_r2000.dxf")), d, &err)) << err.toStdString();
  int gridLines = 0;
  QStringList texts;
  for (const Entity& e : d.entities) {
    // Requiring x >= 3000 leaves out lines that were not moved to the insertion point; the count
    // of 6 below then fails if the block was drawn at its own origin.
    if (e.kind == EntityKind::Line && d.layers[e.layer].name == QStringLiteral("TABLE") && e.p[0].x >= 3000) {
      ++gridLines;
      // The table hangs down from its insertion point at y = 4000 and is 600 high.
      EXPECT_TRUE(e.p[0].y <= 4000 + 1e-9 && e.p[0].y >= 3400 - 1e-9) << e.p[0].y;
    }
    if (e.kind == EntityKind::Text) {
      texts << e.text;
      EXPECT_GE(e.p[0].x, 3000);
      EXPECT_LT(e.p[0].y, 4000);
    }
  }
  EXPECT_EQ(gridLines, 6);  // three rules across, three down; block layer 0 takes the table's
  QStringList want{QStringLiteral("20.5"), QString::fromUtf8("居間"), QString::fromUtf8("室名"), QString::fromUtf8("面積")};
  // Both lists are sorted because the order of the texts within the block is not what is being
  // tested.
  texts.sort();
  want.sort();
  EXPECT_EQ(texts, want);
  // A table that is drawn must not be reported as skipped as well.
  EXPECT_EQ(d.skipped.count(QStringLiteral("ACAD_TABLE")), 0u);
}

TEST(DxfReader, EllipseWithRatioAboveOneTakesItsTrueAxes) {
  // Axis (0, 4) at ratio 2: the long axis is 8 across, the short one 4 up.
  Drawing d = readOk(wrap("0\nELLIPSE\n8\n0\n10\n1\n20\n2\n11\n0\n21\n4\n40\n2\n41\n0\n42\n6.283185307179586\n"));
  const Entity* e = firstOf(d, EntityKind::Ellipse);
  ASSERT_NE(e, nullptr);
  EXPECT_NEAR(std::hypot(e->p[1].x, e->p[1].y), 8, 1e-9);
  EXPECT_NEAR(e->p[1].y, 0, 1e-9);
  // Once the axes are exchanged the ratio is 4 / 8, so it stays at or below 1.
  EXPECT_NEAR(e->ratio, 0.5, 1e-12);
  // Exchanging the axes may shift where the angles start, so only their difference is checked: it
  // has to remain a full turn.
  EXPECT_NEAR(e->endAngle - e->startAngle, 2 * 3.14159265358979323846, 1e-9);
}

TEST(DxfReader, FarOffAnglesEndQuicklyWithinOneTurn) {
  // Hatch arc and ellipse edges, an ellipse and an arc with angles of 1e300:
  // once these looped for ever.
  const QByteArray text = testutil::readAll(QStringLiteral(QDMX_SOURCE_DIR "/tests/fuzz/corpus/fuzz_dxf_reader/far_angles.dxf"));
  ASSERT_FALSE(text.isEmpty());
  Drawing d = readOk(text.toStdString());
  const Entity* h = firstOf(d, EntityKind::Hatch);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->loops.size(), 1u);
  // Bounds the number of points an edge is broken into, however large its angles are.
  EXPECT_LT(h->loops[0].size(), 200u);
  for (const Point& p : h->loops[0]) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // The loop's edges stay within 5 of the origin; a point farther out, or one that is not
    // finite, would mean the angle was lost on the way.
    EXPECT_LE(std::hypot(p.x, p.y), 5 + 1e-9);
  }
  const Entity* e = firstOf(d, EntityKind::Ellipse);
  ASSERT_NE(e, nullptr);
  // Ellipse angles are in radians: the start lies within about one turn (6.28), and the end may
  // lie a turn beyond it, so its bound is twice as large.
  EXPECT_TRUE(std::fabs(e->startAngle) < 7 && std::fabs(e->endAngle) < 14);
  const Entity* a = firstOf(d, EntityKind::Arc);
  ASSERT_NE(a, nullptr);
  // Arc angles are in degrees and brought into the range from 0 up to, but not including, 360.
  EXPECT_TRUE(a->startAngle >= 0 && a->startAngle < 360 && a->endAngle >= 0 && a->endAngle < 360);
}

// ---- bad input ------------------------------------------------------------------

TEST(DxfReader, BadInputFailsWithItsLine) {
  struct Case {
    std::string text;
    const char* mustContain;
  } cases[] = {
      {"0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\nabc\n0\nENDSEC\n0\nEOF\n", "line 9: invalid number"},
      {"0\nSECTION\n2\nENTITIES\n0\nLINE\nxx\n0\n", "line 7: invalid group code"},
      {"0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n", "group code 8 has no value"},
      {"0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1\n", "truncated"},
      {"0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n", "truncated"},
      {"0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n0\nVERTEX\n8\n0\n0\nLINE\n8\n0\n0\nENDSEC\n0\nEOF\n",
       "line 13: POLYLINE without SEQEND"},
      {"0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nX\n0\nLINE\n8\n0\n0\nENDSEC\n0\nEOF\n", "line 13: ENDSEC before ENDBLK"},
      {"  0\nSECTION\n  2\nENTITIES\n 10\n1.0\n", "line 5: expected group code 0"},
      {"0\nFOO\n", "line 1: expected SECTION"},
      {"AutoCAD Binary DXF\r\n\x1a", "binary DXF, byte 0"},
      {std::string("AC1015\0\0\0\0", 10), "DWG"},
      {"", "empty"},
  };
  for (const Case& c : cases) {
    Drawing d;
    d.entities.resize(3);  // left as it was on failure
    QString err;
    EXPECT_FALSE(readDxf(c.text, d, &err)) << c.text;
    EXPECT_TRUE(err.contains(QLatin1String(c.mustContain))) << err.toStdString() << " / wanted: " << c.mustContain;
    // The three entities put in beforehand must still be there, so a failed read may not clear the
    // drawing or add to it.
    EXPECT_EQ(d.entities.size(), 3u);
  }
}

TEST(DxfReader, EveryTruncationOfARealFileFailsCleanlyOrReadsAPrefix) {
  const QByteArray full = testutil::readAll(fixturePath("plan_r2000_cp932.dxf"));
  ASSERT_FALSE(full.isEmpty());
  int failures = 0;
  // Cuts at each 97th byte, which falls at changing places within lines, codes and values while
  // keeping the number of reads low.
  for (qsizetype cut = 0; cut < full.size(); cut += 97) {
    Drawing d;
    QString err;
    // The view ends at the cut with no terminator behind it, so the reader has to go by the length
    // alone.
    if (!readDxf(std::string_view(full.constData(), cut), d, &err)) {
      ++failures;
      // Empty input, cut 0, has a message without a line number; any other failure must name its
      // line.
      EXPECT_TRUE(err.startsWith(QLatin1String("line ")) || cut == 0) << err.toStdString();
    }
  }
  // A cut near the end may still read, so no exact number is expected; but if no cut failed at
  // all, the loop would have tested nothing.
  EXPECT_GT(failures, 0);
}

TEST(DxfReader, EveryTruncationOfABinaryFileFailsCleanlyOrReadsAPrefix) {
  for (const char* name : {"plan_r2000_binary.dxf", "plan_r12_binary.dxf"}) {
    const QByteArray full = testutil::readAll(fixturePath(QString::fromLatin1(name)));
    ASSERT_FALSE(full.isEmpty());
    int failures = 0;
    for (qsizetype cut = 0; cut < full.size(); cut += 89) {
      Drawing d;
      QString err;
      if (!readDxf(std::string_view(full.constData(), cut), d, &err)) {
        ++failures;
        // The signature "AutoCAD Binary DXF" has 18 characters. A shorter piece cannot be
        // recognised as binary, so its message may take another form; from there on it must name
        // the binary format.
        EXPECT_TRUE(err.startsWith(QLatin1String("binary DXF, ")) || cut < 18) << err.toStdString();
      }
    }
    // Checked for each file, so that failures in one do not hide a file in which no cut is
    // noticed.
    EXPECT_GT(failures, 0) << name;
  }
}

}  // namespace
}  // namespace qdmx::cad::dxf
