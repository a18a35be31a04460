// SXF: the part-21 syntax, the SFC and P21 readers on hand-written fixtures
// (Japanese names, nested sub-figures, composite curves), SFC round trips
// through the document, and bad input.
#include "cad/document/cad_document.h"
#include "cad/io/dxf_io.h"
#include "cad/io/io_common.h"
#include "cad/io/p21_syntax.h"
#include "cad/io/sxf_io.h"
#include "cad/io/sxf_model.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <tuple>

namespace qdmx::cad {
namespace {

// QDMX_SOURCE_DIR has to be a quoted string macro from the build, because it is joined to the
// literal beside it at compile time. Fixtures are then read from the source tree, whatever
// directory the test runs in.
const QString kDir = QStringLiteral(QDMX_SOURCE_DIR "/tests/cad/io/sxf");

// The view does not own the bytes, so the array must outlive it. Passing a temporary, as in
// view(p21Of(...)), works only because the temporary lives until the end of the full expression.
// Storing such a view for later use would dangle.
std::string_view view(const QByteArray& b) { return {b.constData(), static_cast<size_t>(b.size())}; }

// Uses EXPECT, since gtest's ASSERT cannot be used in a function that returns a value. If the file
// does not open, the test is marked failed and carries on with an empty array.
QByteArray readAll(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

// ---- part 21 syntax ---------------------------------------------------------

QByteArray p21Of(const char* data) {
  return QByteArray("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nENDSEC;\nDATA;\n") + data +
         "\nENDSEC;\nEND-ISO-10303-21;\n";
}

// The first instance packs one parameter of each syntax form into a single list, and the checks
// below go through it by position. Inserting a parameter moves the index of those after it.
TEST(P21Syntax, ValuesAndStrings) {
  const QByteArray src = p21Of(
      "#1=A('it''s',\n'\\X2\\58C1\\X0\\ \\S\\D \\X\\E9 a\\\\b',$,*,.T.,#2,-1.5E2,7,\"0F\",(1,(2,3)),B(4.));\n"
      "#2=(P(1)Q('x'));");
  p21::File f;
  QString err;
  // ASSERT rather than EXPECT, because the indexing below would run past the end of f.data after a
  // failed parse.
  ASSERT_TRUE(p21::parse(view(src), f, &err)) << err.toStdString();
  ASSERT_EQ(f.data.size(), 2u);
  const p21::Instance& a = f.data[0];
  EXPECT_EQ(a.name, "A");
  ASSERT_EQ(a.params.size(), 11u);
  EXPECT_EQ(a.params[0].text, "it's");
  EXPECT_EQ(a.params[1].text, QString::fromUtf8("壁 \u00C4 \u00E9 a\\b"));
  // '$' and '*' carry no value, but they must stay apart as two kinds: Null for an omitted
  // parameter and Derived for one computed elsewhere.
  EXPECT_EQ(a.params[2].kind, p21::Value::Kind::Null);
  EXPECT_EQ(a.params[3].kind, p21::Value::Kind::Derived);
  EXPECT_EQ(a.params[4].text, "T");
  EXPECT_EQ(a.params[5].ref, 2);
  EXPECT_DOUBLE_EQ(a.params[6].number, -150);
  // A number without a decimal point is an Integer, while -1.5E2 above is read through the number
  // field as -150.
  EXPECT_EQ(a.params[7].kind, p21::Value::Kind::Integer);
  EXPECT_EQ(a.params[8].kind, p21::Value::Kind::Binary);
  // (1,(2,3)) has two items at the outer level, not three: the number 1 and an inner list, which
  // holds two items of its own.
  ASSERT_EQ(a.params[9].items.size(), 2u);
  EXPECT_EQ(a.params[9].items[1].items.size(), 2u);
  // A typed parameter such as B(4.) keeps its type name in the text field.
  EXPECT_EQ(a.params[10].text, "B");
  // #2 is a complex instance: several named parts inside one pair of brackets, with no comma
  // between them. They are kept in the order written, so P is part 0 and Q is part 1.
  EXPECT_EQ(f.find(2)->parts.size(), 2u);
  EXPECT_EQ(f.find(2)->parts[1].first, "Q");
  // encoding round trip, with a character beyond the basic plane
  const QString text = QString::fromUtf8("a'b\\c 台所 \U0001F600");
  QString back;
  // encodeString returns the text with its enclosing quotes, while decodeString expects only what
  // lies between them. That is why the view starts one byte in and is two bytes shorter.
  const QByteArray enc = p21::encodeString(text);
  ASSERT_TRUE(p21::decodeString(std::string_view(enc.constData() + 1, enc.size() - 2), &back));
  EXPECT_EQ(back, text);
}

// Each case breaks one rule of the syntax and must give both the right line number and a
// recognisable message. The message is matched by a fragment, so its wording may change around
// that fragment.
TEST(P21Syntax, ErrorsNameTheLine) {
  struct Case {
    const char* data;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"#1=A('open);", 6, "string not closed"},
      {"#1=A(1,2;", 6, "expected"},
      {"#1=A(1);\n#1=B(2);", 7, "defined twice"},
      {"#1=A(1)\n#2=B(2);", 7, "';' expected"},
      {"/* never closed", 6, "comment not closed"},
      {"/* a * b\n**\n*/#1=A(1)\n#2=B(2);", 9, "';' expected"},  // lines counted through comments
      {"/* *\n* /\n", 6, "comment not closed"},
      {"#1=A(1.2.3e);", 6, "bad number"},
      {"#x=A();", 6, "instance number"},
  };
  for (const Case& c : cases) {
    p21::File f;
    QString err;
    EXPECT_FALSE(p21::parse(view(p21Of(c.data)), f, &err)) << c.data;
    EXPECT_TRUE(err.startsWith(QStringLiteral("line %1:").arg(c.line))) << c.data << " -> " << err.toStdString();
    EXPECT_TRUE(err.contains(QLatin1String(c.says))) << c.data << " -> " << err.toStdString();
  }
  // nesting is bounded, not a stack overflow
  QByteArray deep = "#1=A(" + QByteArray(100000, '(') + QByteArray(100000, ')') + ");";
  p21::File f;
  QString err;
  // The 100000 brackets are balanced, so depth alone is wrong with this input. A recursive parser
  // without a limit would use up the stack here.
  EXPECT_FALSE(p21::parse(view(p21Of(deep.constData())), f, &err));
  EXPECT_TRUE(err.contains(QLatin1String("nested too deep")));
  // truncated anywhere: a failure, never a fault
  const QByteArray whole = p21Of("#1=A('x',(1,2),#3);\n#3=B(.T.);");
  // Stops two short of the full size: the last prefix tried ends inside the closing
  // END-ISO-10303-21, so each prefix is incomplete and has to fail. Prefixes that lack only the
  // final semicolon or newline are not tried.
  for (int n = 0; n < whole.size() - 2; ++n) {
    p21::File g;
    EXPECT_FALSE(p21::parse(std::string_view(whole.constData(), n), g, &err)) << n;
  }
}

// ---- SFC fixture --------------------------------------------------------------

const ElementRecord* findRecord(const CadDocument& doc, const std::function<bool(const ElementRecord&)>& pred) {
  // forEachRecord is given no way to stop early, so the test on found keeps the first match and
  // the remaining records are passed over. The result points into the document: use it only while
  // the document lives and is not changed. Null means no match, which callers check with ASSERT_NE
  // before reading.
  const ElementRecord* found = nullptr;
  doc.forEachRecord([&](const ElementRecord& r) {
    if (!found && pred(r)) found = &r;
  });
  return found;
}

// Gives the number of the layer with this UTF-8 name, or -1 if the document has none; callers test
// for >= 0 before using it as a layer number. The three flags are there only because the call
// needs somewhere to put them.
int layerNo(const CadDocument& doc, const char* name) {
  int n = -1;
  bool w, s, p;
  return doc.GetLayerNameInfo(QString::fromUtf8(name), n, w, s, p) ? n : -1;
}

// The expected numbers are traced by hand from plan.sfc through its placements and its 1/100
// scale, so an edit to the fixture means working them out again.
TEST(SxfSfc, FixtureLoadsAtRealSizeWithSubfiguresExploded) {
  CadDocument doc;
  QString err;
  ASSERT_TRUE(LoadSXFFile(doc, kDir + "/plan.sfc", &err)) << err.toStdString();
  const int wall = layerNo(doc, "壁"), text = layerNo(doc, "文字"), hidden = layerNo(doc, "非表示");
  ASSERT_GE(wall, 0);
  ASSERT_GE(text, 0);
  ASSERT_GE(hidden, 0);
  // the drawing sub-figure at 1/100 placed at sheet (10, 20): real (1000, 2000)
  const ElementRecord* line = findRecord(doc, [&](const ElementRecord& r) {
    // Sheet (10, 20) divided by 0.01 is (1000, 2000), and the line is 5000 long, so it ends at x =
    // 6000. The search uses y1 and x2; x1 is checked separately below.
    auto* l = std::get_if<LineGeom>(&r.geom);
    return l && r.layer == wall && std::fabs(l->y1 - 2000) < 1e-6 && std::fabs(l->x2 - 6000) < 1e-6;
  });
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(std::get<LineGeom>(line->geom).x1, 1000, 1e-6);
  EXPECT_EQ(line->lineType, io::kLineDashDot);  // the user line type "一点鎖線"
  EXPECT_EQ(line->lineWidth, 3);                // the user width 0.3
  // Compares the colours behind the indices, not the indices, so two palette entries of one colour
  // count as equal. The file's own colour is matched to its nearest palette entry.
  EXPECT_EQ(doc.palette()[line->color], doc.palette()[io::nearestPaletteIndex(0xC86432, doc.palette())]);
  EXPECT_NE(line->color, 0);
  // the nested group: circle r 100 placed at (2000, 1000), turned 90, doubled
  const ElementRecord* circle = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Circle; });
  ASSERT_NE(circle, nullptr);
  // The circle passes through two placements: (2000, 1000) inside the drawing sub-figure, which
  // itself starts at (1000, 2000), gives (3000, 3000). Doubling takes the radius from 100 to 200.
  const auto& c = std::get<CircleGeom>(circle->geom);
  EXPECT_NEAR(c.cx, 3000, 1e-6);
  EXPECT_NEAR(c.cy, 3000, 1e-6);
  EXPECT_NEAR(c.r, 200, 1e-6);
  // The user width 0.3 above also arrives as 3, so two different widths in the file can share one
  // line width in the document.
  EXPECT_EQ(circle->lineWidth, 3);  // 0.25 mm
  // a clockwise arc becomes the same arc counter-clockwise
  const ElementRecord* arc = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Arc; });
  ASSERT_NE(arc, nullptr);
  // Angles are in degrees and run counter-clockwise from sa to ea. Reversing a clockwise arc
  // therefore means swapping its ends; without the swap it would cover the other 270 degrees.
  EXPECT_NEAR(std::get<ArcGeom>(arc->geom).sa, 0, 1e-9);
  EXPECT_NEAR(std::get<ArcGeom>(arc->geom).ea, 90, 1e-9);
  // the text: centre anchor, width from its box
  const ElementRecord* s = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::String; });
  ASSERT_NE(s, nullptr);
  const auto& sg = std::get<StringGeom>(s->geom);
  EXPECT_EQ(sg.text, QString::fromUtf8("居間"));
  EXPECT_EQ(s->layer, text);
  // The point count is asserted first, because the next lines index the list.
  ASSERT_EQ(sg.pts.size(), 1u);
  EXPECT_NEAR(sg.pts[0].x, 2000, 1e-6);
  EXPECT_NEAR(sg.pts[0].y, 3000, 1e-6);
  EXPECT_NEAR(sg.attr.height, 200, 1e-9);
  EXPECT_NEAR(sg.attr.width, 200, 1e-9);
  EXPECT_NEAR(sg.attr.angle, 30, 1e-9);
  EXPECT_EQ(sg.attr.position, 4);
  EXPECT_EQ(sg.attr.font, QString::fromUtf8("ＭＳ ゴシック"));
  // the length dimension, readable as callers read it
  const ElementRecord* dim = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Dimension; });
  ASSERT_NE(dim, nullptr);
  // kind starts at -1, so a call that left it untouched could not pass for the expected kind 0.
  int kind = -1, na = 0, nb = 0;
  std::vector<double> xa, ya, xb, yb;
  QString dimText;
  ASSERT_TRUE(doc.GetDimData(dim->elmNo, kind, na, 10, xa, ya, nb, 10, xb, yb, dimText));
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(dimText, "5000");
  ASSERT_EQ(na, 2);
  // The second measured point is the end of the wall line at x = 6000, which fits the text 5000
  // for a start at 1000. yb belongs to the dimension line, drawn 500 below the wall line at y =
  // 2000.
  EXPECT_NEAR(xa[1], 6000, 1e-6);
  EXPECT_NEAR(yb[0], 1500, 1e-6);
  // the colour fill over an invisible composite curve: a red paint of its
  // boundary on the fill's layer, the boundary itself not drawn
  const ElementRecord* paint = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Paint; });
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->layer, wall);
  // Despite its name the rgb field is in blue-green-red order, so the expected colour is converted
  // before the comparison.
  EXPECT_EQ(std::get<PaintGeom>(paint->geom).rgb, io::rgbToBgr(0xFF0000));
  ASSERT_EQ(std::get<PaintGeom>(paint->geom).loops.size(), 1u);
  const Loop& boundary = std::get<PaintGeom>(paint->geom).loops[0];
  ASSERT_EQ(boundary.size(), 3u);
  // Edge order and direction count too: the first side starts at (1000, 4000) and the second ends
  // at (5000, 5000).
  EXPECT_NEAR(boundary[0].line.x1, 1000, 1e-6);
  EXPECT_NEAR(boundary[0].line.y1, 4000, 1e-6);
  EXPECT_NEAR(boundary[1].line.x2, 5000, 1e-6);
  EXPECT_NEAR(boundary[1].line.y2, 5000, 1e-6);
  // the hidden layer's line is there, its layer hidden and not pickable; the
  // sheet line at real size
  const ElementRecord* hiddenLine = findRecord(doc, [&](const ElementRecord& r) { return r.layer == hidden; });
  ASSERT_NE(hiddenLine, nullptr);
  // Hiding is a property of the layer, not a filter on import. The elements are still loaded, and
  // the layer flags alone keep them from being shown and picked.
  EXPECT_FALSE(doc.layer(hidden).shown);
  EXPECT_FALSE(doc.layer(hidden).pickable);
  EXPECT_TRUE(doc.layer(wall).shown);
  EXPECT_TRUE(doc.layer(wall).pickable);
  // This line lies directly on the sheet, outside the sub-figures, and is still divided by the
  // drawing scale: x = 100 on the sheet becomes 10000.
  const ElementRecord* sheetLine = findRecord(doc, [&](const ElementRecord& r) {
    auto* l = std::get_if<LineGeom>(&r.geom);
    return l && std::fabs(l->x2 - 10000) < 1e-6 && std::fabs(l->y2) < 1e-6;
  });
  EXPECT_NE(sheetLine, nullptr);
  EXPECT_TRUE(findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Ellipse; }));
  EXPECT_TRUE(findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Poly; }));
  // The exact total catches what the searches above cannot: an element imported twice, or the
  // invisible boundary added as an element beside its paint.
  EXPECT_EQ(doc.elementCount(), 10);
}

TEST(SxfSfc, ImportMapPutsEveryLayerOnRead) {
  CadDocument doc;
  // Layer 0 gets the name that the map points to. The pattern '*' then sends all the file's layers
  // there, so the count on layer 0 must equal the count of the whole document.
  doc.SetLayerNoInfo(0, QStringLiteral("Read"), true, true, false);
  ASSERT_TRUE(SetDXFImportLayer(doc, {QStringLiteral("*")}, {QStringLiteral("Read")}));
  ASSERT_TRUE(LoadSXFFile(doc, kDir + "/plan.sfc"));
  EXPECT_EQ(doc.LayerElements(0).Count(), doc.elementCount());
}

// ---- P21 fixture --------------------------------------------------------------

TEST(SxfP21, FixtureLoadsStyledCurvesTextsAndLayers) {
  CadDocument doc;
  QString err;
  ASSERT_TRUE(LoadSXFFile(doc, kDir + "/plan.p21", &err)) << err.toStdString();
  // One polyline, one arc, one line and one text, each looked up below, make up the four.
  EXPECT_EQ(doc.elementCount(), 4);
  // The first name holds both an apostrophe and a kanji, so it is found only if string decoding
  // also works for layer names.
  const int wall = layerNo(doc, "It's 壁"), words = layerNo(doc, "文字");
  ASSERT_GE(wall, 0);
  ASSERT_GE(words, 0);
  const ElementRecord* poly = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Poly; });
  ASSERT_NE(poly, nullptr);
  EXPECT_EQ(poly->layer, wall);
  EXPECT_EQ(std::get<PolyGeom>(poly->geom).pts.size(), 5u);
  EXPECT_EQ(poly->lineType, io::kLineDashed);
  EXPECT_EQ(poly->lineWidth, 5);
  // The document stores a palette index, so pure red is kept as the nearest entry of the palette,
  // not as the exact colour. The expected value is looked up in the same palette for that reason.
  EXPECT_EQ(io::bgrToRgb(doc.palette()[poly->color]), io::bgrToRgb(doc.palette()[io::nearestPaletteIndex(0xFF0000, doc.palette())]));
  const ElementRecord* arc = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Arc; });
  ASSERT_NE(arc, nullptr);
  const auto& a = std::get<ArcGeom>(arc->geom);
  EXPECT_NEAR(a.cx, 3000, 1e-9);
  EXPECT_NEAR(a.r, 500, 1e-9);
  EXPECT_NEAR(a.sa, 90, 1e-9);
  EXPECT_NEAR(a.ea, 180, 1e-9);
  EXPECT_EQ(arc->layer, wall);
  const ElementRecord* line = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Line; });
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->layer, doc.currentAttr().layer);  // on no layer: the working layer
  const ElementRecord* s = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::String; });
  ASSERT_NE(s, nullptr);
  const auto& sg = std::get<StringGeom>(s->geom);
  EXPECT_EQ(sg.text, QString::fromUtf8("台所"));
  EXPECT_EQ(s->layer, words);
  EXPECT_NEAR(sg.attr.angle, 90, 1e-9);
  EXPECT_NEAR(sg.attr.height, 300, 1e-9);
  EXPECT_NEAR(sg.attr.width, 300, 1e-9);
  EXPECT_EQ(sg.attr.position, 1);
}

TEST(SxfP21, MappedSubfiguresAreExplodedAtRealSize) {
  CadDocument doc;
  QString err;
  ASSERT_TRUE(LoadSXFFile(doc, kDir + "/subfigures.p21", &err)) << err.toStdString();
  // The six are the dimension's line and its value, the fill's boundary, the wall line, the circle
  // and the sheet line. In this P21 file the dimension arrives as a separate line and text, not as
  // a dimension element as it does from plan.sfc.
  EXPECT_EQ(doc.elementCount(), 6);
  // the dimension's line and value, the fill's boundary
  EXPECT_TRUE(findRecord(doc, [](const ElementRecord& r) {
    auto* g = std::get_if<LineGeom>(&r.geom);
    return g && std::fabs(g->y1 - 1500) < 1e-6 && std::fabs(g->x2 - 6000) < 1e-6;
  }));
  const ElementRecord* value = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::String; });
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::get<StringGeom>(value->geom).text, "5000");
  // The value sits at the middle of its line: (1000 + 6000) / 2 = 3500.
  EXPECT_NEAR(std::get<StringGeom>(value->geom).pts[0].x, 3500, 1e-6);
  const ElementRecord* fill = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Poly; });
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(std::get<PolyGeom>(fill->geom).pts.size(), 4u);
  const int wall = layerNo(doc, "壁");
  ASSERT_GE(wall, 0);
  // The dimension's line also ends at x = 6000, so this returns whichever of the two is stored
  // first. The checks on the layer and on y1 = 2000 below show that it is the wall line.
  const ElementRecord* line = findRecord(doc, [&](const ElementRecord& r) {
    auto* g = std::get_if<LineGeom>(&r.geom);
    return g && std::fabs(g->x2 - 6000) < 1e-6;
  });
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->layer, wall);
  const auto& l = std::get<LineGeom>(line->geom);
  EXPECT_NEAR(l.x1, 1000, 1e-6);
  EXPECT_NEAR(l.y1, 2000, 1e-6);
  EXPECT_NEAR(l.x2, 6000, 1e-6);
  EXPECT_EQ(line->lineWidth, 3);
  const ElementRecord* circle = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Circle; });
  ASSERT_NE(circle, nullptr);
  const auto& c = std::get<CircleGeom>(circle->geom);
  // Same placement and same result as the nested circle of the SFC fixture: centre (3000, 3000),
  // radius 200.
  EXPECT_NEAR(c.cx, 3000, 1e-6);
  EXPECT_NEAR(c.cy, 3000, 1e-6);
  EXPECT_NEAR(c.r, 200, 1e-6);
  EXPECT_EQ(circle->layer, wall);
  // the sheet's own line, enlarged to real size
  EXPECT_TRUE(findRecord(doc, [](const ElementRecord& r) {
    auto* g = std::get_if<LineGeom>(&r.geom);
    return g && std::fabs(g->x2 - 10000) < 1e-6 && std::fabs(g->y2) < 1e-6;
  }));
  // a representation that places itself is refused, not followed for ever
  QByteArray cyclic = readAll(kDir + "/subfigures.p21");
  // Listing #40 among the items of #50 closes the loop. QByteArray::replace says nothing when it
  // finds no match, so the next line confirms that the edit took place; otherwise the unchanged
  // fixture would load and the failure would mislead.
  cyclic.replace("#50=SYMBOL_REPRESENTATION('\\X2\\67F1\\X0\\',(#51)", "#50=SYMBOL_REPRESENTATION('x',(#51,#40)");
  ASSERT_TRUE(cyclic.contains("(#51,#40)"));
  sxf::Drawing d;
  EXPECT_FALSE(sxf::readP21(view(cyclic), d, &err));
  EXPECT_TRUE(err.contains(QLatin1String("nested deeper"))) << err.toStdString();
}

// ---- details, labels, fills, as real writers lay them out ---------------------

std::vector<ElementRecord> recordsOf(const CadDocument& doc) {
  // Copies the records in the document's own order, so two documents can be compared index by
  // index. Unlike the pointers from findRecord, the copies do not depend on the document
  // afterwards.
  std::vector<ElementRecord> out;
  doc.forEachRecord([&](const ElementRecord& r) { out.push_back(r); });
  return out;
}

// One drawing is stored in both formats and must give one and the same element. At 1:10 the
// placement (20, 30) becomes (200, 300) at true size, while the 1000 inside the detail is already
// true size and stays as it is.
TEST(SxfDetails, ComplexInstanceP21AndItsSfcGiveTheSameTrueSizeLine) {
  // sheet -> a detail at 1:10 placed at (20, 30) -> one styled polyline of 1000
  CadDocument p21, sfc;
  QString err;
  ASSERT_TRUE(LoadSXFFile(p21, kDir + "/detail.p21", &err)) << err.toStdString();
  ASSERT_TRUE(LoadSXFFile(sfc, kDir + "/detail.sfc", &err)) << err.toStdString();
  const std::vector<ElementRecord> a = recordsOf(p21), b = recordsOf(sfc);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  // A polyline with only two points is read as a line, not as a polygon element.
  const auto* line = std::get_if<LineGeom>(&a[0].geom);
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(std::hypot(line->x2 - line->x1, line->y2 - line->y1), 1000, 1e-6);
  EXPECT_NEAR(line->x1, 200, 1e-6);
  EXPECT_NEAR(line->y1, 300, 1e-6);
  // Layers are compared by name, here and between the two documents, since the layer numbers in
  // two documents need not agree.
  EXPECT_EQ(p21.layer(a[0].layer).name, QString::fromUtf8("壁"));
  EXPECT_EQ(a[0].lineWidth, 3);
  // the same drawing as SFC: the same element on the same layer
  EXPECT_EQ(a[0].geom, b[0].geom);
  EXPECT_EQ(sfc.layer(b[0].layer).name, p21.layer(a[0].layer).name);
  EXPECT_EQ(b[0].color, a[0].color);
  EXPECT_EQ(b[0].lineType, a[0].lineType);
  EXPECT_EQ(b[0].lineWidth, a[0].lineWidth);
  EXPECT_TRUE(p21.layer(a[0].layer).shown);
  EXPECT_TRUE(p21.layer(a[0].layer).pickable);
}

// The fixture is extended as text: a second detail, written with complex instances, is added
// beside the existing one. It holds one spline and is scaled by 0.05, against 0.1 for the first.
TEST(SxfDetails, ComplexTransformationsAndCurvesAreReadAsTheirSimpleForms) {
  // a detail at 1:20 through a complex transformation operator, one at 1:10
  // through a symbol target: both at true size, the drawing at the first's scale
  QByteArray src = readAll(kDir + "/detail.p21");
  // The new instances go in ahead of #70, and the last line of the replacement puts "#70=" back.
  // They reuse points, styles and maps that the fixture already defines, such as #10, #52 and #60,
  // so those numbers must keep their meaning in detail.p21.
  src.replace("#70=", "#80=MAPPED_ITEM('',#81,#82);\n"
                      "#81=REPRESENTATION_MAP(#12,#90);\n"
                      "#82=(CARTESIAN_TRANSFORMATION_OPERATOR(#11,$,#83,0.05)CARTESIAN_TRANSFORMATION_OPERATOR_2D()"
                      "FUNCTIONALLY_DEFINED_TRANSFORMATION('','')GEOMETRIC_REPRESENTATION_ITEM()REPRESENTATION_ITEM(''));\n"
                      "#83=CARTESIAN_POINT('',(100.,10.));\n"
                      "#90=DRAUGHTING_SUBFIGURE_REPRESENTATION('B',(#91),#5);\n"
                      "#91=(ANNOTATION_CURVE_OCCURRENCE()GEOMETRIC_REPRESENTATION_ITEM()REPRESENTATION_ITEM('')"
                      "STYLED_ITEM((#60),#92));\n"
                      "#92=(BOUNDED_CURVE()B_SPLINE_CURVE(2,(#10,#52,#93),.UNSPECIFIED.,.F.,.F.)"
                      "B_SPLINE_CURVE_WITH_KNOTS((3,3),(0.,1.),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()"
                      "RATIONAL_B_SPLINE_CURVE((1.,1.,1.))REPRESENTATION_ITEM(''));\n"
                      "#93=CARTESIAN_POINT('',(1000.,500.));\n"
                      "#70=");
  // The order in this list matters: #80 stands before #30, so the 1:20 detail is met first and its
  // scale becomes that of the drawing.
  src.replace("DRAWING_SHEET_REVISION('A3',(#30)", "DRAWING_SHEET_REVISION('A3',(#80,#30)");
  sxf::Drawing d;
  QString err;
  ASSERT_TRUE(sxf::readP21(view(src), d, &err)) << err.toStdString();
  EXPECT_DOUBLE_EQ(d.scale, 0.05);
  ASSERT_EQ(d.figures.size(), 2u);
  const auto* spline = std::get_if<SplineGeom>(&d.figures[0].geom);
  ASSERT_NE(spline, nullptr);
  EXPECT_EQ(spline->degree, 2);
  ASSERT_EQ(spline->pts.size(), 3u);
  // #52 and #93 are given in detail units, so the offsets of 1000 and 500 between control points
  // come through unscaled. Only the placement is divided by 0.05.
  EXPECT_NEAR(spline->pts[0].x, 2000, 1e-6);  // (100, 10) on the sheet at 1:20
  EXPECT_NEAR(spline->pts[1].x - spline->pts[0].x, 1000, 1e-6);
  EXPECT_NEAR(spline->pts[2].y - spline->pts[0].y, 500, 1e-6);
  // The 1:10 detail is placed by the drawing's scale but sized by its own: 20 / 0.05 moves its
  // start to 400, where the previous test has 200, and its length is still 1000.
  const auto* line = std::get_if<LineGeom>(&d.figures[1].geom);
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(line->x1, 400, 1e-6);  // (20, 30) on the sheet at 1:20
  EXPECT_NEAR(line->y1, 600, 1e-6);
  EXPECT_NEAR(line->x2 - line->x1, 1000, 1e-6);
}

// The same two fills are added to the P21 and the SFC form of one detail, and the results are
// compared element by element. The hatch is written as a complex instance and the paint as a
// simple one, so both spellings are covered.
TEST(SxfDetails, P21FillStylesGiveTheHatchAndPaintTheirSfcGives) {
  // a hatched triangle and a painted one in the 1:10 detail, in both forms
  QByteArray p21 = readAll(kDir + "/detail.p21");
  // #50 is listed in two places, and the new fills #100 and #120 have to join both lists. The text
  // after the closing bracket tells the two apart, so the second replacement does not touch the
  // result of the first.
  p21.replace("(#50),#5);", "(#50,#100,#120),#5);");
  p21.replace("'',(#50));", "'',(#50,#100,#120));");
  // The hatch lines run at 30 degrees. The repeat vector (-0.5, 0.866) points at 120 degrees,
  // square to them, so its length of 20 is the true distance between lines. The SFC form below
  // gives the same 20 and 30 as plain parameters.
  p21.replace("#70=", "#100=(ANNOTATION_FILL_AREA_OCCURRENCE(#10)ANNOTATION_OCCURRENCE()GEOMETRIC_REPRESENTATION_ITEM()"
                      "REPRESENTATION_ITEM('')STYLED_ITEM((#101),#104));\n"
                      "#101=PRESENTATION_STYLE_ASSIGNMENT((#102));\n"
                      "#102=FILL_AREA_STYLE('',(#103));\n"
                      "#103=FILL_AREA_STYLE_HATCHING('',#61,#105,#10,#10,PLANE_ANGLE_MEASURE(30.));\n"
                      "#105=ONE_DIRECTION_REPEAT_FACTOR('',#106);\n"
                      "#106=VECTOR('',#107,20.);\n"
                      "#107=DIRECTION('',(-0.5,0.8660254037844386));\n"
                      "#104=ANNOTATION_FILL_AREA('',(#108));\n"
                      "#108=POLYLINE('',(#10,#52,#109,#10));\n"
                      "#109=CARTESIAN_POINT('',(1000.,1000.));\n"
                      "#120=ANNOTATION_FILL_AREA_OCCURRENCE('',(#121),#123,#10);\n"
                      "#121=PRESENTATION_STYLE_ASSIGNMENT((#122));\n"
                      "#122=FILL_AREA_STYLE('',(#124));\n"
                      "#124=FILL_AREA_STYLE_COLOUR('',#63);\n"
                      "#123=ANNOTATION_FILL_AREA('',(#125));\n"
                      "#125=POLYLINE('',(#10,#109,#126,#10));\n"
                      "#126=CARTESIAN_POINT('',(0.,1000.));\n"
                      "#70=");
  QByteArray sfc = readAll(kDir + "/detail.sfc");
  QByteArray fills;
  // Each composite curve is built from the three lines written before it, and the fills name the
  // two curves as 1 and 2. All these features carry the number #1: the SFC reader has to accept
  // repeats, which the part 21 parser refuses.
  for (const char* f : {"line_feature('0','0','0','0','0','0','1000','0')",
                        "line_feature('0','0','0','0','1000','0','1000','1000')",
                        "line_feature('0','0','0','0','1000','1000','0','0')",
                        "composite_curve_org_feature('2','1','3','0')",
                        "fill_area_style_hatching_feature('1','1','2','1','3','0','0','20','30','1','0','()')",
                        "line_feature('0','0','0','0','0','0','1000','1000')",
                        "line_feature('0','0','0','0','1000','1000','0','1000')",
                        "line_feature('0','0','0','0','0','1000','0','0')",
                        "composite_curve_org_feature('2','1','3','0')",
                        "fill_area_style_colour_feature('1','2','2','0','()')"})
    fills += QByteArray("/*SXF\r\n#1 = ") + f + "\r\nSXF*/\r\n";
  // A sub-figure consists of the features written before its sfig_org_feature, so the fills must
  // go in ahead of that line to belong to the detail.
  sfc.replace("/*SXF\r\n#50 = sfig_org_feature", fills + "/*SXF\r\n#50 = sfig_org_feature");
  ASSERT_TRUE(sfc.contains("fill_area_style_colour_feature"));
  CadDocument a, b;
  QTemporaryDir dir;
  // The tuples hold pointers because the structured binding copies its elements; the documents
  // filled here are the ones compared after the loop.
  for (auto [doc, name, bytes] : {std::tuple{&a, "f.p21", &p21}, std::tuple{&b, "f.sfc", &sfc}}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(*bytes);
    // Closing flushes the bytes to disk, so the loader that opens the file next sees all of them.
    f.close();
    QString err;
    ASSERT_TRUE(LoadSXFFile(*doc, f.fileName(), &err)) << name << ": " << err.toStdString();
  }
  const std::vector<ElementRecord> ra = recordsOf(a), rb = recordsOf(b);
  ASSERT_EQ(ra.size(), 3u);
  ASSERT_EQ(rb.size(), ra.size());
  // Index by index, so both readers must also agree on the order: line, hatch, paint. The lookups
  // at 1 and 2 below rely on it.
  for (size_t i = 0; i < ra.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ra[i].geom, rb[i].geom);
    EXPECT_EQ(a.layer(ra[i].layer).name, b.layer(rb[i].layer).name);
    EXPECT_EQ(ra[i].color, rb[i].color);
    EXPECT_EQ(ra[i].lineWidth, rb[i].lineWidth);
  }
  const auto& h = std::get<HatchGeom>(ra[1].geom);
  EXPECT_EQ(h.setting.name, QString::fromUtf8("斜線"));
  // The file asks for lines at 30 degrees. A turn of -15 gets there from a pattern whose own lines
  // lie at 45. The scale follows from a pattern spacing of 10: 20 / 10 = 2.
  EXPECT_NEAR(h.setting.angle, -15, 1e-9);
  EXPECT_NEAR(h.setting.scale, 2, 1e-9);  // 20 mm apart in the detail, at true size
  ASSERT_EQ(h.loops.size(), 1u);
  EXPECT_EQ(h.loops[0].size(), 3u);
  EXPECT_EQ(std::get<PaintGeom>(ra[2].geom).rgb, io::rgbToBgr(0xFF0000));
}

TEST(SxfDetails, TwoDetailsLayersLastLabelsBalloonsAndFills) {
  CadDocument doc;
  QString err;
  ASSERT_TRUE(LoadSXFFile(doc, kDir + "/details.sfc", &err)) << err.toStdString();
  // the layer table written after the figures still names them
  const int body = layerNo(doc, "躯体"), words = layerNo(doc, "文字"), finish = layerNo(doc, "仕上");
  ASSERT_GE(body, 0);
  ASSERT_GE(words, 0);
  ASSERT_GE(finish, 0);
  // a 1:20 and a 1:10 detail on one sheet, both at true size
  std::vector<LineGeom> lines;
  doc.forEachRecord([&](const ElementRecord& r) {
    // Collected in document order, so lines[0] is the line of the 1:20 detail and lines[1] that of
    // the 1:10 one.
    if (const auto* l = std::get_if<LineGeom>(&r.geom); l && r.layer == body) lines.push_back(*l);
  });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0].x1, 400, 1e-6);
  EXPECT_NEAR(lines[0].x2 - lines[0].x1, 1000, 1e-6);
  EXPECT_NEAR(lines[1].x1, 4000, 1e-6);  // (200, 20) on the sheet at the drawing's 1:20
  EXPECT_NEAR(lines[1].y1, 400, 1e-6);
  // The length is in the detail's own true units, so the 1:10 detail keeps its 500 although it is
  // placed by the drawing's 1:20.
  EXPECT_NEAR(lines[1].x2 - lines[1].x1, 500, 1e-6);
  // the label: its leader and its text "D13"; the balloon: leader, circle, text
  const ElementRecord* label = findRecord(doc, [](const ElementRecord& r) {
    auto* s = std::get_if<StringGeom>(&r.geom);
    return s && s->text == "D13";
  });
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->layer, words);
  const auto& ls = std::get<StringGeom>(label->geom);
  // Written as a sum to show the parts: the detail's origin at 400 plus the text's offset inside
  // the detail.
  EXPECT_NEAR(ls.pts[0].x, 400 + 300, 1e-6);
  EXPECT_NEAR(ls.pts[0].y, 400 + 320, 1e-6);
  EXPECT_NEAR(ls.attr.height, 100, 1e-9);
  // The width is that of one full-width character. "D13" is three half-width characters, 1.5 full
  // widths together, so a box of 150 gives 150 / 1.5 = 100.
  EXPECT_NEAR(ls.attr.width, 100, 1e-9);  // 150 for one and a half full widths
  const ElementRecord* leader = findRecord(doc, [&](const ElementRecord& r) {
    auto* p = std::get_if<PolyGeom>(&r.geom);
    return p && r.layer == words && p->pts.size() == 3;
  });
  ASSERT_NE(leader, nullptr);
  EXPECT_NEAR(std::get<PolyGeom>(leader->geom).pts[2].x, 400 + 600, 1e-6);
  const ElementRecord* balloon = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Circle; });
  ASSERT_NE(balloon, nullptr);
  EXPECT_NEAR(std::get<CircleGeom>(balloon->geom).r, 100, 1e-6);
  // The balloon belongs to the second detail, whose origin is x = 4000, and lies 300 to the right
  // of it.
  EXPECT_NEAR(std::get<CircleGeom>(balloon->geom).cx, 4300, 1e-6);
  EXPECT_TRUE(findRecord(doc, [](const ElementRecord& r) {
    auto* s = std::get_if<StringGeom>(&r.geom);
    return s && s->text == "A" && s->attr.position == 4;
  }));
  // the hatching: the nearest pattern turned onto its lines, spacing in drawing
  // millimetres; its invisible boundary only inside it
  const ElementRecord* hatch = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Hatch; });
  ASSERT_NE(hatch, nullptr);
  const auto& h = std::get<HatchGeom>(hatch->geom);
  EXPECT_EQ(hatch->layer, finish);
  EXPECT_EQ(h.setting.name, QString::fromUtf8("斜線"));
  EXPECT_NEAR(h.setting.angle, -15, 1e-9);
  // 2 mm on a 1:20 sheet is 40 at true size, and 40 / 10 gives the scale of 4.
  EXPECT_NEAR(h.setting.scale, 4, 1e-9);  // 2 mm on the 1:20 sheet, patterns 10 apart
  ASSERT_EQ(h.loops.size(), 1u);
  ASSERT_EQ(h.loops[0].size(), 3u);
  EXPECT_NEAR(h.loops[0][1].line.x2, 200, 1e-6);
  // the colour fill: a paint of its colour inside a visible line-and-arc boundary
  const ElementRecord* paint = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Paint; });
  ASSERT_NE(paint, nullptr);
  const auto& pg = std::get<PaintGeom>(paint->geom);
  EXPECT_EQ(pg.rgb, io::rgbToBgr(0xFFFF00));
  ASSERT_EQ(pg.loops.size(), 1u);
  // A visible boundary counts twice over: as the four edges of this loop, one of them an arc, and
  // as four elements of its own in the total below.
  ASSERT_EQ(pg.loops[0].size(), 4u);
  EXPECT_TRUE(pg.loops[0][1].isArc);
  int onFinish = 0;
  doc.forEachRecord([&](const ElementRecord& r) { onFinish += r.layer == finish; });
  EXPECT_EQ(onFinish, 1 + 1 + 4 + 1);  // the sheet line, the hatch, the boundary, the paint
  // the hidden layer is hidden and not pickable, as the file says; the others show
  EXPECT_FALSE(doc.layer(finish).shown);
  EXPECT_FALSE(doc.layer(finish).pickable);
  EXPECT_TRUE(doc.layer(words).shown);
  EXPECT_TRUE(doc.layer(words).pickable);
  // the clothoid and the arrows are named, not dropped in silence
  sxf::Drawing d;
  // Read again at model level, because the skipped features are reported in the Drawing. The
  // file's bytes are gone once this call returns, so skippedText has to work from what the Drawing
  // itself holds.
  ASSERT_TRUE(sxf::readSfc(view(readAll(kDir + "/details.sfc")), d, &err));
  EXPECT_EQ(d.skippedText(), "clothoid_feature 1, label_feature arrow 1") << d.skippedText().toStdString();
}

TEST(SxfDetails, DrawingEntitiesThatGiveNothingAreAnError) {
  // the complex-instance file read as if its parts were not there: no figure
  QByteArray p21 = readAll(kDir + "/detail.p21");
  // Replaces the detail's only curve by a kind the reader does not turn into a figure. The file is
  // still valid syntax, so without this error the user would get an empty drawing and no reason
  // for it.
  p21.replace("#51=POLYLINE('',(#10,#52));", "#51=OFFSET_CURVE_2D('',#10,5.,.F.);");
  sxf::Drawing d;
  QString err;
  EXPECT_FALSE(sxf::readP21(view(p21), d, &err));
  EXPECT_TRUE(err.contains(QLatin1String("give no figure"))) << err.toStdString();
  EXPECT_TRUE(err.contains(QLatin1String("OFFSET_CURVE_2D 1"))) << err.toStdString();
  // a sub-figure never placed, an unknown feature
  QByteArray sfc = readAll(kDir + "/detail.sfc");
  // With the placement gone, the polyline inside the sub-figure has no way onto the sheet. It and
  // the clothoid are the two features counted in the message; the sub-figure definition is not.
  // The line number belongs to detail.sfc and moves with edits to that file.
  sfc.replace("sfig_locate_feature('1',\\'", "clothoid_feature('1',\\'");
  EXPECT_FALSE(sxf::readSfc(view(sfc), d, &err));
  EXPECT_TRUE(err.startsWith(QLatin1String("line 25: 2 drawing features give no figure"))) << err.toStdString();
  // tables alone are an empty drawing, not an error
  EXPECT_TRUE(sxf::readSfc(view(readAll(kDir + "/detail.sfc").replace("polyline_feature", "width_feature")
                                    .replace("sfig_locate_feature", "text_font_feature")), d, &err))
      << err.toStdString();
}

TEST(SxfDetails, AFreshDrawingShowsAndPicksItsLayersAsTheFileSaysAndWritesThemBack) {
  // figures on no layer go to the fresh drawing's working layer, which shows
  CadDocument fresh;
  ASSERT_TRUE(LoadSXFFile(fresh, kDir + "/plan.p21"));
  // The working layer is the target for figures that name no layer. If it were hidden, such
  // figures would load but not be seen.
  const int working = fresh.currentAttr().layer;
  EXPECT_TRUE(fresh.layer(working).shown);
  EXPECT_TRUE(fresh.layer(working).pickable);
  // shown and hidden layers survive a save and a load into another fresh drawing
  CadDocument doc;
  ASSERT_TRUE(LoadSXFFile(doc, kDir + "/plan.sfc"));
  QTemporaryDir dir;
  const QString path = dir.filePath("again.sfc");
  ASSERT_TRUE(SaveSXFFile(doc, path));
  CadDocument back;
  ASSERT_TRUE(LoadSXFFile(back, path));
  EXPECT_EQ(back.elementCount(), doc.elementCount());
  for (const char* name : {"壁", "文字", "非表示"}) {
    SCOPED_TRACE(name);
    const int n = layerNo(back, name);
    ASSERT_GE(n, 0);
    // Wrapped in a string_view so that the characters are compared; two plain char pointers would
    // be compared by address.
    EXPECT_EQ(back.layer(n).shown, std::string_view(name) != "非表示");
    EXPECT_EQ(back.layer(n).pickable, std::string_view(name) != "非表示");
  }
}

// ---- round trips --------------------------------------------------------------

void fillDocument(CadDocument& doc) {
  // Shared by the round trip tests. One element of nearly each kind is added, and the insertion
  // order matters, since the tests compare the elements before and after by index.
  doc.SetLayerNoInfo(1, QString::fromUtf8("壁芯"), false, true, true);
  doc.SetLayerNoInfo(2, QString::fromUtf8("文字"), false, true, true);
  // 84100 by 59400 at a scale of 0.01 is a sheet of 841 by 594 mm, A1 lying on its side. The same
  // 0.01 is expected back as the scale of the model.
  doc.SetDrawArea(0, 0, 84100, 59400, 0.01);
  auto add = [&](int layer, int colour, int type, int width, Geometry g) {
    ElementRecord r;
    r.layer = layer;
    r.color = colour;
    r.lineType = type;
    r.lineWidth = width;
    r.geom = std::move(g);
    return doc.insertRecord(std::move(r));
  };
  // The long fraction shows up rounding in the writer: the geometry is compared exactly after the
  // trip, not within a tolerance.
  add(1, 2, 0, 5, LineGeom{0.1, 0.2, 12345.678901234, -3.3});
  // Runs from 350 through 0 to 20 degrees, a sweep of 30. Sorting the two angles would turn it
  // into the other 330.
  add(1, 3, 1, 2, ArcGeom{100, 200, 300, 350, 20});
  add(1, 4, 2, 0, CircleGeom{-500, 500, 250.5});
  // Closed by repeating its first point. All four points have to come back, the repeated one
  // included.
  add(1, 5, 3, 7, PolyGeom{{{0, 0}, {10, 0}, {10, 10}, {0, 0}}});
  add(1, 6, 4, 1, EllipseArcGeom{1, 2, 30, 10, 15, 10, 200});
  add(1, 6, 0, 1, EllipseGeom{1, 2, 30, 10, 15});
  add(1, 2, 0, 0, PointGeom{7, 8});
  StringGeom s;
  s.pts = {{1000, 2000}};
  // Brackets, an apostrophe, a backslash and kanji in one text: characters that have a meaning in
  // the file's own syntax must be escaped on writing and restored on reading.
  s.text = QString::fromUtf8("洋室 (6帖) it's \\表示");
  s.attr.height = 250;
  s.attr.width = 200;
  s.attr.angle = 12.5;
  s.attr.position = 8;
  s.attr.font = QString::fromUtf8("ＭＳ 明朝");
  add(2, 7, 0, 0, s);
  DimensionGeom d;
  d.kind = 2;  // vertical
  // The measured points are 3640 apart in y, which is the text. The dimension line runs parallel
  // to them, 500 to the left.
  d.ptsA = {{0, 0}, {0, 3640}};
  d.ptsB = {{-500, 0}, {-500, 3640}};
  d.text = QStringLiteral("3640");
  d.textHeight = 200;
  d.textWidth = 150;
  // The three colours equal the colour given to the record below, so one colour in the file is
  // enough to restore them all.
  d.textColor = d.slineColor = d.arrowColor = 7;
  add(2, 7, 0, 0, d);
}

TEST(SxfRoundTrip, DocumentThroughSfcAndBack) {
  CadDocument doc;
  fillDocument(doc);
  QTemporaryDir dir;
  // The file name is not ASCII and its extension is in capitals, so saving and loading must cope
  // with both.
  const QString path = dir.filePath(QString::fromUtf8("平面.SFC"));
  QString err;
  ASSERT_TRUE(SaveSXFFile(doc, path, &err)) << err.toStdString();
  const QByteArray bytes = readAll(path);
  EXPECT_TRUE(bytes.startsWith("ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),"));
  // In the file a string parameter is quoted as \' and not as a bare apostrophe; the doubled
  // backslash here stands for that single one.
  EXPECT_TRUE(bytes.contains("/*SXF\r\n#10 = layer_feature(\\'"));
  EXPECT_TRUE(bytes.contains("drawing_sheet_feature("));

  CadDocument back;
  ASSERT_TRUE(LoadSXFFile(back, path, &err)) << err.toStdString();
  std::vector<ElementRecord> a, b;
  doc.forEachRecord([&](const ElementRecord& r) { a.push_back(r); });
  back.forEachRecord([&](const ElementRecord& r) { b.push_back(r); });
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a[i].geom, b[i].geom);
    EXPECT_EQ(back.layer(b[i].layer).name, doc.layer(a[i].layer).name);
    // Compares the colours, not the palette indices, so an element may come back under another
    // index that holds the same colour.
    EXPECT_EQ(back.palette()[b[i].color], doc.palette()[a[i].color]);
    EXPECT_EQ(b[i].lineType, a[i].lineType);
    EXPECT_EQ(b[i].lineWidth, std::max(a[i].lineWidth, 1));  // 0.13 mm is the thinnest SXF pen
  }
  // Model level: write, read, write gives the same bytes.
  sxf::Drawing m1;
  // readSxf is told neither the format nor the file name and has to recognise SFC from the bytes.
  ASSERT_TRUE(sxf::readSxf(view(bytes), m1, &err)) << err.toStdString();
  EXPECT_DOUBLE_EQ(m1.scale, 0.01);
  // The file name and the time are passed in and are the same for both writes. If the writer took
  // the current time itself, the headers could differ and the comparison of bytes would fail.
  const QByteArray again = sxf::writeSfc(m1, QFileInfo(path).fileName(), QStringLiteral("2026-01-01T00:00:00"));
  sxf::Drawing m2;
  ASSERT_TRUE(sxf::readSxf(view(again), m2, &err));
  EXPECT_EQ(sxf::writeSfc(m2, QFileInfo(path).fileName(), QStringLiteral("2026-01-01T00:00:00")), again);
}

TEST(SxfRoundTrip, ExportHonoursTheLayerMapAndKeepsPaints) {
  CadDocument doc;
  fillDocument(doc);
  PaintGeom paint;
  Loop loop;
  // The three sides run head to tail and end where they began, at (0, 0), so the loop is a closed
  // triangle. The paint and the hatch share it.
  for (auto [x1, y1, x2, y2] : {std::array{0., 0., 100., 0.}, std::array{100., 0., 100., 100.}, std::array{100., 100., 0., 0.}}) {
    Edge e;
    e.line = {x1, y1, x2, y2};
    loop.push_back(e);
  }
  paint.loops = {loop};
  // Set apart from the record's palette colour 2, so the check after loading tells which of the
  // two was written.
  paint.rgb = 0x0000FF;
  ElementRecord r;
  r.layer = 1;
  r.color = 2;
  r.geom = paint;
  doc.insertRecord(r);
  HatchGeom hatch;
  hatch.loops = {loop};
  hatch.setting = {QString(), QString::fromUtf8("斜め格子"), 10, 3};
  // The record is used a second time, so the hatch gets the same layer and colour as the paint and
  // falls on the same side of the layer map.
  r.geom = hatch;
  doc.insertRecord(r);
  // The map set by this call governs export too. It lists one layer only, so the elements on layer
  // 2 must be missing from the file, and the reloaded count is compared with layer 1 alone.
  ASSERT_TRUE(SetDXFImportLayer(doc, {QString::fromUtf8("壁芯")}, {QString::fromUtf8("壁芯")}));
  QTemporaryDir dir;
  const QString path = dir.filePath("out.sxf");
  ASSERT_TRUE(SaveSXFFile(doc, path));
  CadDocument back;
  ASSERT_TRUE(LoadSXFFile(back, path));
  EXPECT_EQ(layerNo(back, "文字"), -1);
  EXPECT_EQ(back.elementCount(), doc.LayerElements(1).Count());
  const ElementRecord* back_paint = findRecord(back, [](const ElementRecord& r) { return r.type() == ElmType::Paint; });
  ASSERT_NE(back_paint, nullptr);
  EXPECT_EQ(std::get<PaintGeom>(back_paint->geom), paint);  // its own colour, its three sides
  // the hatch as its pattern's line families, and back
  const ElementRecord* back_hatch = findRecord(back, [](const ElementRecord& r) { return r.type() == ElmType::Hatch; });
  ASSERT_NE(back_hatch, nullptr);
  const auto& h = std::get<HatchGeom>(back_hatch->geom);
  EXPECT_EQ(h.loops, hatch.loops);
  EXPECT_EQ(h.setting.name, hatch.setting.name);
  // Pattern, angle and scale do not go into the file under those names: the hatch is written as
  // families of lines, and the reader has to work its way back to 10 degrees and a scale of 3.
  EXPECT_NEAR(h.setting.angle, 10, 1e-9);
  EXPECT_NEAR(h.setting.scale, 3, 1e-9);
}

// ---- bad input ----------------------------------------------------------------

TEST(SxfBadInput, FailsWithTheLineAndLeavesTheDocument) {
  const QByteArray good = readAll(kDir + "/plan.sfc");
  // Each case swaps one piece of the good file for another. The line numbers in the messages
  // belong to plan.sfc, so adding lines to that fixture changes them.
  struct Case {
    QByteArray from, to;
    const char* says;
  };
  const Case cases[] = {
      {"'5000','0')", "'5000','x')", "line 52: parameter 8 is not a number"},
      {"#130 = line_feature('1','17','17','10','0','0','5000','0')", "#130 = line_feature('1','17')",
       "line 52: 8 parameters expected"},
      {"'(0,1000,1000,0)'", "'(0,1000,0)'", "lists differ"},
      {"'(0,1000,1000,0)'", "'(0,1000,1000,0'", "parameter 6 is not a list"},
      {"SXF*/\r\n/*SXF\r\n#20", "\r\n/*SXF\r\n#20", "line 16: unexpected text"},
      {"ENDSEC;\r\nEND", "END", "'#' expected"},
  };
  for (const Case& c : cases) {
    QByteArray bad = good;
    // Guards the test itself: if the fixture no longer held the text, the replacement would do
    // nothing and the good file would be loaded.
    ASSERT_TRUE(bad.contains(c.from)) << c.from.toStdString();
    bad.replace(c.from, c.to);
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.sfc");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bad);
    f.close();
    CadDocument doc;
    // Something for a failed load to damage. The count of one and the missing wall layer checked
    // below show that nothing read before the error reached the document.
    doc.AddLine(0, 0, 1, 1);
    doc.SetLayerNoInfo(5, QStringLiteral("keep"), false, true, true);
    QString err;
    EXPECT_FALSE(LoadSXFFile(doc, path, &err)) << c.says;
    EXPECT_TRUE(err.contains(QLatin1String(c.says))) << c.says << " -> " << err.toStdString();
    EXPECT_EQ(doc.elementCount(), 1);
    EXPECT_EQ(layerNo(doc, "壁"), -1);
  }
  // truncated at every length: a failure or a drawing, never a fault
  for (int n = 0; n < good.size(); n += 7) {
    sxf::Drawing d;
    QString err;
    if (!sxf::readSxf(std::string_view(good.constData(), n), d, &err)) {
      EXPECT_TRUE(err.startsWith("line ")) << n;
    }
  }
  QString err;
  CadDocument doc;
  // A file that cannot be opened has no line to name, so only the presence of a message is
  // checked.
  EXPECT_FALSE(LoadSXFFile(doc, kDir + "/missing.sfc", &err));
  EXPECT_FALSE(err.isEmpty());
}

// A sub-figure reached once gives its figures up to the drawing; one reached
// twice (placed twice, or inside one placed twice) must keep them for the
// second placement. Each placement gets the whole figure either way.
TEST(SxfSfc, SubfiguresPlacedOnceOrOftenAllExplodeWhole) {
  // Plain newlines here, where the fixtures and the writer use CR LF: the reader has to accept
  // both. There is one layer and no sheet feature, so coordinates come through unscaled.
  QByteArray s = "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n/*SXF\n#10 = layer_feature(\\'L\\','1')\nSXF*/\n";
  int n = 20;
  for (const char* line : {
           // P (a polyline) is placed once, inside Q; Q is placed twice
           "polyline_feature('1','1','1','1','3','(0,10,10)','(0,0,10)')",
           "sfig_org_feature(\\'P\\','3')",
           "sfig_locate_feature('1',\\'P\\','0','0','0','1','1')",
           "sfig_org_feature(\\'Q\\','3')",
           // R (a polyline) is placed once, straight on the sheet
           "polyline_feature('1','1','1','1','3','(5,6,7)','(8,9,10)')",
           "sfig_org_feature(\\'R\\','3')",
           "sfig_locate_feature('1',\\'Q\\','100','0','0','1','1')",
           "sfig_locate_feature('1',\\'Q\\','200','0','0','1','1')",
           "sfig_locate_feature('1',\\'R\\','0','0','0','1','1')",
       }) {
    // Each feature stands in a block of its own and gets its own number, counted up in tens from
    // 20.
    s += "/*SXF\n#" + QByteArray::number(n) + " = " + line + "\nSXF*/\n";
    n += 10;
  }
  s += "ENDSEC;\nEND-ISO-10303-21;\n";
  sxf::Drawing d;
  QString err;
  ASSERT_TRUE(sxf::readSfc(view(s), d, &err)) << err.toStdString();
  // P is reached through both placements of Q and R once, which makes three polylines. The check
  // for empty ones comes before the sort, which reads the first point of each.
  std::vector<std::vector<Pt>> polys;
  for (const sxf::Figure& f : d.figures)
    if (const auto* p = std::get_if<PolyGeom>(&f.geom)) polys.push_back(p->pts);
  ASSERT_EQ(polys.size(), 3u);
  for (const auto& p : polys) ASSERT_FALSE(p.empty());
  // Sorted by the first x, so the test does not depend on the order in which the placements are
  // exploded: R starts at 5, the two copies of P at 100 and 200.
  std::sort(polys.begin(), polys.end(), [](const auto& a, const auto& b) { return a[0].x < b[0].x; });
  // The x list and the y list are paired by position: (5,6,7) and (8,9,10) give (5,8), (6,9),
  // (7,10).
  EXPECT_EQ(polys[0], (std::vector<Pt>{{5, 8}, {6, 9}, {7, 10}}));
  for (int k = 1; k <= 2; ++k) {
    ASSERT_EQ(polys[static_cast<size_t>(k)].size(), 3u) << k;
    // Q is placed at x = 100 and x = 200 and P at the origin inside it, so the first point is at
    // 100 * k and the last, (10, 10) in P, at (100 * k + 10, 10).
    EXPECT_EQ(polys[static_cast<size_t>(k)][0], (Pt{100.0 * k, 0})) << k;
    EXPECT_EQ(polys[static_cast<size_t>(k)][2], (Pt{100.0 * k + 10, 10})) << k;
  }
}

TEST(SxfBadInput, SubfigureCyclesAndBlowUpsAreRefused) {
  // Puts each line of the body into a feature block of its own, numbered from #20. The order of
  // the lines is kept, and it decides which features belong to which sub-figure.
  auto sfc = [](const QByteArray& body) {
    QByteArray s = "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n/*SXF\n#10 = layer_feature(\\'L\\','1')\nSXF*/\n";
    int n = 20;
    for (const QByteArray& line : body.split('\n')) {
      s += "/*SXF\n#" + QByteArray::number(n) + " = " + line + "\nSXF*/\n";
      n += 10;
    }
    return s + "ENDSEC;\nEND-ISO-10303-21;\n";
  };
  // A places itself (a later definition of the same name)
  const QByteArray cycle = sfc(
      "line_feature('1','1','1','1','0','0','1','0')\n"
      "sfig_org_feature(\\'A\\','3')\n"
      "sfig_locate_feature('1',\\'A\\','1','0','0','1','1')\n"
      "sfig_org_feature(\\'A\\','3')\n"
      "sfig_locate_feature('1',\\'A\\','0','0','0','1','1')");
  sxf::Drawing d;
  QString err;
  // The placement inside the second A finds A by name and so leads back to itself. The limit on
  // nesting depth ends the walk.
  EXPECT_FALSE(sxf::readSfc(view(cycle), d, &err));
  EXPECT_TRUE(err.contains(QLatin1String("nested deeper"))) << err.toStdString();
  // ten placements on each of 15 levels would be 10^15 figures
  QByteArray body = "line_feature('1','1','1','1','0','0','1','0')\nsfig_org_feature(\\'F0\\','3')";
  // Each level places the one below it ten times: F1 stands for 10 lines, F2 for 100, F3 for 1000.
  // The body itself stays short, so the size of the input gives no warning of the result.
  for (int lvl = 1; lvl < 15; ++lvl) {
    for (int k = 0; k < 10; ++k)
      body += "\nsfig_locate_feature('1',\\'F" + QByteArray::number(lvl - 1) + "\\','" + QByteArray::number(k) +
              "','0','0','1','1')";
    body += "\nsfig_org_feature(\\'F" + QByteArray::number(lvl) + "\\','3')";
  }
  body += "\nsfig_locate_feature('1',\\'F14\\','0','0','0','1','1')";
  EXPECT_FALSE(sxf::readSfc(view(sfc(body)), d, &err));
  // A different message from the cycle's: these levels are finite and pass the depth limit, so it
  // must be the limit on the number of figures that refuses them.
  EXPECT_TRUE(err.contains(QLatin1String("more than"))) << err.toStdString();
  // an unknown sub-figure and unknown features are passed over
  ASSERT_TRUE(sxf::readSfc(view(sfc("sfig_locate_feature('1',\\'none\\','0','0','0','1','1')\n"
                                    "clothoid_feature('1')\n"
                                    "line_feature('1','1','1','1','0','0','1','0')")),
                           d, &err))
      << err.toStdString();
  // The same Drawing went through two refused reads before this one. A count of exactly one
  // therefore also shows that no figures from those are left in it.
  EXPECT_EQ(d.figures.size(), 1u);
  // The placement of an unknown name and the clothoid are counted as skipped. That is no error
  // here, because the line still gives a figure.
  EXPECT_EQ(d.skipped, 2);
}

}  // namespace
}  // namespace qdmx::cad
