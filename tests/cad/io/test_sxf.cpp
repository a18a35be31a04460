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

namespace qdmx::cad {
namespace {

const QString kDir = QStringLiteral(QDMX_SOURCE_DIR "/tests/cad/io/sxf");

std::string_view view(const QByteArray& b) { return {b.constData(), static_cast<size_t>(b.size())}; }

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

TEST(P21Syntax, ValuesAndStrings) {
  const QByteArray src = p21Of(
      "#1=A('it''s',\n'\\X2\\58C1\\X0\\ \\S\\D \\X\\E9 a\\\\b',$,*,.T.,#2,-1.5E2,7,\"0F\",(1,(2,3)),B(4.));\n"
      "#2=(P(1)Q('x'));");
  p21::File f;
  QString err;
  ASSERT_TRUE(p21::parse(view(src), f, &err)) << err.toStdString();
  ASSERT_EQ(f.data.size(), 2u);
  const p21::Instance& a = f.data[0];
  EXPECT_EQ(a.name, "A");
  ASSERT_EQ(a.params.size(), 11u);
  EXPECT_EQ(a.params[0].text, "it's");
  EXPECT_EQ(a.params[1].text, QString::fromUtf8("壁 \u00C4 \u00E9 a\\b"));
  EXPECT_EQ(a.params[2].kind, p21::Value::Kind::Null);
  EXPECT_EQ(a.params[3].kind, p21::Value::Kind::Derived);
  EXPECT_EQ(a.params[4].text, "T");
  EXPECT_EQ(a.params[5].ref, 2);
  EXPECT_DOUBLE_EQ(a.params[6].number, -150);
  EXPECT_EQ(a.params[7].kind, p21::Value::Kind::Integer);
  EXPECT_EQ(a.params[8].kind, p21::Value::Kind::Binary);
  ASSERT_EQ(a.params[9].items.size(), 2u);
  EXPECT_EQ(a.params[9].items[1].items.size(), 2u);
  EXPECT_EQ(a.params[10].text, "B");
  EXPECT_EQ(f.find(2)->parts.size(), 2u);
  EXPECT_EQ(f.find(2)->parts[1].first, "Q");
  // encoding round trip, with a character beyond the basic plane
  const QString text = QString::fromUtf8("a'b\\c 台所 \U0001F600");
  QString back;
  const QByteArray enc = p21::encodeString(text);
  ASSERT_TRUE(p21::decodeString(std::string_view(enc.constData() + 1, enc.size() - 2), &back));
  EXPECT_EQ(back, text);
}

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
  EXPECT_FALSE(p21::parse(view(p21Of(deep.constData())), f, &err));
  EXPECT_TRUE(err.contains(QLatin1String("nested too deep")));
  // truncated anywhere: a failure, never a fault
  const QByteArray whole = p21Of("#1=A('x',(1,2),#3);\n#3=B(.T.);");
  for (int n = 0; n < whole.size() - 2; ++n) {
    p21::File g;
    EXPECT_FALSE(p21::parse(std::string_view(whole.constData(), n), g, &err)) << n;
  }
}

// ---- SFC fixture --------------------------------------------------------------

const ElementRecord* findRecord(const CadDocument& doc, const std::function<bool(const ElementRecord&)>& pred) {
  const ElementRecord* found = nullptr;
  doc.forEachRecord([&](const ElementRecord& r) {
    if (!found && pred(r)) found = &r;
  });
  return found;
}

int layerNo(const CadDocument& doc, const char* name) {
  int n = -1;
  bool w, s, p;
  return doc.GetLayerNameInfo(QString::fromUtf8(name), n, w, s, p) ? n : -1;
}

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
    auto* l = std::get_if<LineGeom>(&r.geom);
    return l && r.layer == wall && std::fabs(l->y1 - 2000) < 1e-6 && std::fabs(l->x2 - 6000) < 1e-6;
  });
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(std::get<LineGeom>(line->geom).x1, 1000, 1e-6);
  EXPECT_EQ(line->lineType, io::kLineDashDot);  // the user line type "一点鎖線"
  EXPECT_EQ(line->lineWidth, 3);                // the user width 0.3
  EXPECT_EQ(doc.palette()[line->color], doc.palette()[io::nearestPaletteIndex(0xC86432, doc.palette())]);
  EXPECT_NE(line->color, 0);
  // the nested group: circle r 100 placed at (2000, 1000), turned 90, doubled
  const ElementRecord* circle = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Circle; });
  ASSERT_NE(circle, nullptr);
  const auto& c = std::get<CircleGeom>(circle->geom);
  EXPECT_NEAR(c.cx, 3000, 1e-6);
  EXPECT_NEAR(c.cy, 3000, 1e-6);
  EXPECT_NEAR(c.r, 200, 1e-6);
  EXPECT_EQ(circle->lineWidth, 3);  // 0.25 mm
  // a clockwise arc becomes the same arc counter-clockwise
  const ElementRecord* arc = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Arc; });
  ASSERT_NE(arc, nullptr);
  EXPECT_NEAR(std::get<ArcGeom>(arc->geom).sa, 0, 1e-9);
  EXPECT_NEAR(std::get<ArcGeom>(arc->geom).ea, 90, 1e-9);
  // the text: centre anchor, width from its box
  const ElementRecord* s = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::String; });
  ASSERT_NE(s, nullptr);
  const auto& sg = std::get<StringGeom>(s->geom);
  EXPECT_EQ(sg.text, QString::fromUtf8("居間"));
  EXPECT_EQ(s->layer, text);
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
  int kind = -1, na = 0, nb = 0;
  std::vector<double> xa, ya, xb, yb;
  QString dimText;
  ASSERT_TRUE(doc.GetDimData(dim->elmNo, kind, na, 10, xa, ya, nb, 10, xb, yb, dimText));
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(dimText, "5000");
  ASSERT_EQ(na, 2);
  EXPECT_NEAR(xa[1], 6000, 1e-6);
  EXPECT_NEAR(yb[0], 1500, 1e-6);
  // the invisible composite curve comes as its boundary on the fill's layer
  int boundary = 0;
  doc.forEachRecord([&](const ElementRecord& r) {
    auto* l = std::get_if<LineGeom>(&r.geom);
    if (l && r.layer == wall && (std::fabs(l->x1 - 5000) < 1e-6 || std::fabs(l->x2 - 5000) < 1e-6) &&
        l->y1 >= 4000 - 1e-6 && l->y2 >= 4000 - 1e-6)
      ++boundary;
  });
  EXPECT_EQ(boundary, 3);
  // the hidden layer's line is there but hidden; the sheet line at real size
  const ElementRecord* hiddenLine = findRecord(doc, [&](const ElementRecord& r) { return r.layer == hidden; });
  ASSERT_NE(hiddenLine, nullptr);
  EXPECT_FALSE(hiddenLine->visible);
  const ElementRecord* sheetLine = findRecord(doc, [&](const ElementRecord& r) {
    auto* l = std::get_if<LineGeom>(&r.geom);
    return l && std::fabs(l->x2 - 10000) < 1e-6 && std::fabs(l->y2) < 1e-6;
  });
  EXPECT_NE(sheetLine, nullptr);
  EXPECT_TRUE(findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Ellipse; }));
  EXPECT_TRUE(findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Poly; }));
  EXPECT_EQ(doc.elementCount(), 12);
}

TEST(SxfSfc, ImportMapPutsEveryLayerOnRead) {
  CadDocument doc;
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
  EXPECT_EQ(doc.elementCount(), 4);
  const int wall = layerNo(doc, "It's 壁"), words = layerNo(doc, "文字");
  ASSERT_GE(wall, 0);
  ASSERT_GE(words, 0);
  const ElementRecord* poly = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Poly; });
  ASSERT_NE(poly, nullptr);
  EXPECT_EQ(poly->layer, wall);
  EXPECT_EQ(std::get<PolyGeom>(poly->geom).pts.size(), 5u);
  EXPECT_EQ(poly->lineType, io::kLineDashed);
  EXPECT_EQ(poly->lineWidth, 5);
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
  EXPECT_EQ(doc.elementCount(), 6);
  // the dimension's line and value, the fill's boundary
  EXPECT_TRUE(findRecord(doc, [](const ElementRecord& r) {
    auto* g = std::get_if<LineGeom>(&r.geom);
    return g && std::fabs(g->y1 - 1500) < 1e-6 && std::fabs(g->x2 - 6000) < 1e-6;
  }));
  const ElementRecord* value = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::String; });
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::get<StringGeom>(value->geom).text, "5000");
  EXPECT_NEAR(std::get<StringGeom>(value->geom).pts[0].x, 3500, 1e-6);
  const ElementRecord* fill = findRecord(doc, [](const ElementRecord& r) { return r.type() == ElmType::Poly; });
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(std::get<PolyGeom>(fill->geom).pts.size(), 4u);
  const int wall = layerNo(doc, "壁");
  ASSERT_GE(wall, 0);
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
  cyclic.replace("#50=SYMBOL_REPRESENTATION('\\X2\\67F1\\X0\\',(#51)", "#50=SYMBOL_REPRESENTATION('x',(#51,#40)");
  ASSERT_TRUE(cyclic.contains("(#51,#40)"));
  sxf::Drawing d;
  EXPECT_FALSE(sxf::readP21(view(cyclic), d, &err));
  EXPECT_TRUE(err.contains(QLatin1String("nested deeper"))) << err.toStdString();
}

// ---- round trips --------------------------------------------------------------

void fillDocument(CadDocument& doc) {
  doc.SetLayerNoInfo(1, QString::fromUtf8("壁芯"), false, true, true);
  doc.SetLayerNoInfo(2, QString::fromUtf8("文字"), false, true, true);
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
  add(1, 2, 0, 5, LineGeom{0.1, 0.2, 12345.678901234, -3.3});
  add(1, 3, 1, 2, ArcGeom{100, 200, 300, 350, 20});
  add(1, 4, 2, 0, CircleGeom{-500, 500, 250.5});
  add(1, 5, 3, 7, PolyGeom{{{0, 0}, {10, 0}, {10, 10}, {0, 0}}});
  add(1, 6, 4, 1, EllipseArcGeom{1, 2, 30, 10, 15, 10, 200});
  add(1, 6, 0, 1, EllipseGeom{1, 2, 30, 10, 15});
  add(1, 2, 0, 0, PointGeom{7, 8});
  StringGeom s;
  s.pts = {{1000, 2000}};
  s.text = QString::fromUtf8("洋室 (6帖) it's \\表示");
  s.attr.height = 250;
  s.attr.width = 200;
  s.attr.angle = 12.5;
  s.attr.position = 8;
  s.attr.font = QString::fromUtf8("ＭＳ 明朝");
  add(2, 7, 0, 0, s);
  DimensionGeom d;
  d.kind = 2;  // vertical
  d.ptsA = {{0, 0}, {0, 3640}};
  d.ptsB = {{-500, 0}, {-500, 3640}};
  d.text = QStringLiteral("3640");
  d.textHeight = 200;
  d.textWidth = 150;
  d.textColor = d.slineColor = d.arrowColor = 7;
  add(2, 7, 0, 0, d);
}

TEST(SxfRoundTrip, DocumentThroughSfcAndBack) {
  CadDocument doc;
  fillDocument(doc);
  QTemporaryDir dir;
  const QString path = dir.filePath(QString::fromUtf8("平面.SFC"));
  QString err;
  ASSERT_TRUE(SaveSXFFile(doc, path, &err)) << err.toStdString();
  const QByteArray bytes = readAll(path);
  EXPECT_TRUE(bytes.startsWith("ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),"));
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
    EXPECT_EQ(back.palette()[b[i].color], doc.palette()[a[i].color]);
    EXPECT_EQ(b[i].lineType, a[i].lineType);
    EXPECT_EQ(b[i].lineWidth, std::max(a[i].lineWidth, 1));  // 0.13 mm is the thinnest SXF pen
  }
  // Model level: write, read, write gives the same bytes.
  sxf::Drawing m1;
  ASSERT_TRUE(sxf::readSxf(view(bytes), m1, &err)) << err.toStdString();
  EXPECT_DOUBLE_EQ(m1.scale, 0.01);
  const QByteArray again = sxf::writeSfc(m1, QFileInfo(path).fileName(), QStringLiteral("2026-01-01T00:00:00"));
  sxf::Drawing m2;
  ASSERT_TRUE(sxf::readSxf(view(again), m2, &err));
  EXPECT_EQ(sxf::writeSfc(m2, QFileInfo(path).fileName(), QStringLiteral("2026-01-01T00:00:00")), again);
}

TEST(SxfRoundTrip, ExportHonoursTheLayerMapAndWritesPaintsAsBoundaries) {
  CadDocument doc;
  fillDocument(doc);
  PaintGeom paint;
  Loop loop;
  for (auto [x1, y1, x2, y2] : {std::array{0., 0., 100., 0.}, std::array{100., 0., 100., 100.}, std::array{100., 100., 0., 0.}}) {
    Edge e;
    e.line = {x1, y1, x2, y2};
    loop.push_back(e);
  }
  paint.loops = {loop};
  paint.rgb = 0x0000FF;
  ElementRecord r;
  r.layer = 1;
  r.color = 2;
  r.geom = paint;
  doc.insertRecord(r);
  ASSERT_TRUE(SetDXFImportLayer(doc, {QString::fromUtf8("壁芯")}, {QString::fromUtf8("壁芯")}));
  QTemporaryDir dir;
  const QString path = dir.filePath("out.sxf");
  ASSERT_TRUE(SaveSXFFile(doc, path));
  CadDocument back;
  ASSERT_TRUE(LoadSXFFile(back, path));
  EXPECT_EQ(layerNo(back, "文字"), -1);
  EXPECT_EQ(back.elementCount(), doc.LayerElements(1).Count() - 1 + 3);  // the paint as its three sides
}

// ---- bad input ----------------------------------------------------------------

TEST(SxfBadInput, FailsWithTheLineAndLeavesTheDocument) {
  const QByteArray good = readAll(kDir + "/plan.sfc");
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
    ASSERT_TRUE(bad.contains(c.from)) << c.from.toStdString();
    bad.replace(c.from, c.to);
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.sfc");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bad);
    f.close();
    CadDocument doc;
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
  EXPECT_FALSE(LoadSXFFile(doc, kDir + "/missing.sfc", &err));
  EXPECT_FALSE(err.isEmpty());
}

TEST(SxfBadInput, SubfigureCyclesAndBlowUpsAreRefused) {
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
  EXPECT_FALSE(sxf::readSfc(view(cycle), d, &err));
  EXPECT_TRUE(err.contains(QLatin1String("nested deeper"))) << err.toStdString();
  // ten placements on each of 15 levels would be 10^15 figures
  QByteArray body = "line_feature('1','1','1','1','0','0','1','0')\nsfig_org_feature(\\'F0\\','3')";
  for (int lvl = 1; lvl < 15; ++lvl) {
    for (int k = 0; k < 10; ++k)
      body += "\nsfig_locate_feature('1',\\'F" + QByteArray::number(lvl - 1) + "\\','" + QByteArray::number(k) +
              "','0','0','1','1')";
    body += "\nsfig_org_feature(\\'F" + QByteArray::number(lvl) + "\\','3')";
  }
  body += "\nsfig_locate_feature('1',\\'F14\\','0','0','0','1','1')";
  EXPECT_FALSE(sxf::readSfc(view(sfc(body)), d, &err));
  EXPECT_TRUE(err.contains(QLatin1String("more than"))) << err.toStdString();
  // an unknown sub-figure and unknown features are passed over
  ASSERT_TRUE(sxf::readSfc(view(sfc("sfig_locate_feature('1',\\'none\\','0','0','0','1','1')\n"
                                    "balloon_feature('1')\n"
                                    "line_feature('1','1','1','1','0','0','1','0')")),
                           d, &err))
      << err.toStdString();
  EXPECT_EQ(d.figures.size(), 1u);
  EXPECT_EQ(d.skipped, 2);
}

}  // namespace
}  // namespace qdmx::cad
