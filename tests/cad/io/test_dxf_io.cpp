// LoadDXFFile / SaveDXFFile / SetDXFImportLayer on the drawing document.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <map>

#include "cad/document/cad_document.h"
#include "cad/io/dxf_io.h"
#include "cad/io/dxf_reader.h"
#include "cad/io/io_common.h"
#include "platform/trace.h"
#include "test_dxf_util.h"

namespace qdmx::cad {
namespace {

using dxf::testutil::fixturePath;

// Returns how many elements of each type the document holds, keyed by the integer from Type(),
// which is why callers cast ElmType before looking up. A type that never occurs reads as 0 through
// operator[], so callers can compare counts without a check first.
std::map<int, int> typeCounts(CadDocument& doc) {
  std::map<int, int> m;
  ElementList all = doc.DrawElements();
  for (int i = 0; i < all.Count(); ++i) ++m[all.Item(i).Type()];
  return m;
}

// Names layer 0 "Read", the target of the import maps below. Call it before the load: a map only
// carries names, and the tests rely on "Read" leading to layer 0.
void nameReadLayer(CadDocument& doc) { doc.SetLayerNoInfo(0, QStringLiteral("Read"), true, true, true); }

TEST(DxfIo, BaseDrawingImportPutsEverythingOnRead) {
  CadDocument doc;
  nameReadLayer(doc);
  doc.SetLayerNoInfo(1, QStringLiteral("Rc1"), false, true, false);
  // The "*" source takes any DXF layer without an entry of its own, so one pair of names sends the
  // whole plan to layer 0.
  ASSERT_TRUE(SetDXFImportLayer(doc, {QStringLiteral("*")}, {QStringLiteral("Read")}));
  QString err;
  ASSERT_TRUE(LoadDXFFile(doc, fixturePath(QStringLiteral("plan_r2000_cp932.dxf")), &err)) << err.toStdString();
  ElementList all = doc.DrawElements();
  ASSERT_GT(all.Count(), 30);
  bool sawLivingRoom = false;
  for (int i = 0; i < all.Count(); ++i) {
    Element e = all.Item(i);
    int colour, type, width, layer;
    double real;
    e.GetAttr(colour, type, width, real, layer);
    EXPECT_EQ(layer, 0);
    // Palette index 0 is the background and may not be given to an element, so valid colours run
    // from 1 to 31.
    EXPECT_GE(colour, 1);
    EXPECT_LE(colour, 31);
    if (e.Type() == static_cast<int>(ElmType::String)) {
      int n;
      std::vector<double> X, Y;
      QString text;
      ASSERT_TRUE(e.GetTextStringData(n, 10, X, Y, text));
      if (text == QStringLiteral("居間 LDK")) {
        sawLivingRoom = true;
        EXPECT_NEAR(X[0], 1500, 1e-9);
        EXPECT_NEAR(Y[0], 3000, 1e-9);
      }
    }
  }
  EXPECT_TRUE(sawLivingRoom);
  auto counts = typeCounts(doc);
  EXPECT_EQ(counts[static_cast<int>(ElmType::Dimension)], 1);
  EXPECT_EQ(counts[static_cast<int>(ElmType::Circle)], 1);
  EXPECT_EQ(counts[static_cast<int>(ElmType::Ellipse)], 1);
  EXPECT_EQ(counts[static_cast<int>(ElmType::Paint)], 2);  // the SOLID and the solid-filled hatch
  EXPECT_EQ(counts[static_cast<int>(ElmType::Point)], 1);
  EXPECT_EQ(counts[static_cast<int>(ElmType::String)], 4);
  // The dimension reads back as a horizontal length dimension of 8000.
  for (int i = 0; i < all.Count(); ++i) {
    // The count of 1 checked above makes sure this loop meets a dimension; without it the checks
    // inside could be passed over unseen.
    Element e = all.Item(i);
    if (e.Type() != static_cast<int>(ElmType::Dimension)) continue;
    int kind, na, nb;
    std::vector<double> Xa, Ya, Xb, Yb;
    QString text;
    ASSERT_TRUE(e.GetDimKind(kind));
    EXPECT_EQ(kind, 0);
    e.GetDimData(kind, na, 10, Xa, Ya, nb, 10, Xb, Yb, text);
    EXPECT_EQ(na, 2);
    // The two measured points may come in either order, so only their distance is compared.
    EXPECT_NEAR(std::fabs(Xa[1] - Xa[0]), 8000, 1e-6);
    EXPECT_NEAR(Yb[0], -500, 1e-6);
    EXPECT_EQ(text, QStringLiteral("8000"));
  }
  // The layer table itself is untouched.
  QString name;
  bool w, s, p;
  // Layer 1 was named before the load. As "*" covers each source layer, the import has no reason
  // to claim or rename another one.
  doc.GetLayerNoInfo(1, name, w, s, p);
  EXPECT_EQ(name, QStringLiteral("Rc1"));
}

TEST(DxfIo, WithoutAMapEachLayerGetsAFreeLayerOfItsName) {
  CadDocument doc;
  // Empties the names first, so that any name found after the load is either WALL, set on the next
  // line, or one the import gave.
  for (int n = 0; n < kLayerCount; ++n) doc.SetLayerNoInfo(n, QString(), false, true, true);
  doc.SetLayerNoInfo(0, QStringLiteral("WALL"), false, true, true);  // an existing name is reused
  QString err;
  ASSERT_TRUE(LoadDXFFile(doc, fixturePath(QStringLiteral("plan_r2000_cp932.dxf")), &err)) << err.toStdString();
  std::map<QString, int> layerOf;
  for (int n = 0; n < kLayerCount; ++n) {
    QString name;
    bool w, s, p;
    doc.GetLayerNoInfo(n, name, w, s, p);
    if (!name.isEmpty()) layerOf[name] = n;
  }
  EXPECT_EQ(layerOf[QStringLiteral("WALL")], 0);
  // Both names are asserted present before they are used as keys below: operator[] would insert a
  // missing name with the value 0 and so point at layer 0, which is WALL.
  ASSERT_TRUE(layerOf.count(QStringLiteral("文字")));
  ASSERT_TRUE(layerOf.count(QStringLiteral("DOOR")));
  EXPECT_FALSE(layerOf.count(QStringLiteral("Defpoints")));  // no elements, no layer used
  EXPECT_GT(doc.LayerElements(layerOf[QStringLiteral("文字")]).Count(), 0);
  EXPECT_GT(doc.LayerElements(layerOf[QStringLiteral("DOOR")]).Count(), 0);
}

TEST(DxfIo, FailedLoadLeavesTheDrawingAsItWas) {
  CadDocument doc;
  nameReadLayer(doc);
  // One element to begin with, so that a load that clears the drawing (0) or leaves part of the
  // file in it (more than 1) shows in the count.
  doc.AddLine(0, 0, 1, 1);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("broken.dxf"));
  QByteArray full = dxf::testutil::readAll(fixturePath(QStringLiteral("plan_r2000_cp932.dxf")));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Keeps the first two thirds, for instance 6000 of 9000 bytes, so the file starts well and
  // breaks off before its EOF record.
  f.write(full.left(full.size() * 2 / 3));
  f.close();
  QString err;
  // Stands before the load so that the trace lines written during it are captured.
  TraceCapture trace;
  EXPECT_FALSE(LoadDXFFile(doc, path, &err));
  EXPECT_TRUE(err.startsWith(QStringLiteral("line "))) << err.toStdString();
  EXPECT_TRUE(trace.contains({QStringLiteral("LoadDXFFile"), QStringLiteral("truncated")}));
  EXPECT_EQ(doc.elementCount(), 1);
  // A file that cannot be opened has to leave the drawing alone too, so the same document is used
  // and must still hold its one line.
  EXPECT_FALSE(LoadDXFFile(doc, dir.filePath(QStringLiteral("missing.dxf")), &err));
  EXPECT_EQ(doc.elementCount(), 1);
  // Sources and targets are paired by position; one source with no target is refused.
  EXPECT_FALSE(SetDXFImportLayer(doc, {QStringLiteral("*")}, {}));
}

TEST(DxfIo, ForeignEntitiesAreTracedAndAClosingParagraphBreakWritesNoEmptyText) {
  QTemporaryDir dir;
  const QString in = dir.filePath(QStringLiteral("foreign.dxf"));
  {
    // The inner scope destroys the QFile, which flushes and closes it, before LoadDXFFile opens
    // the same path.
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray body = "0\nSECTION\n2\nENTITIES\n"
                      "0\nMTEXT\n8\n0\n10\n100\n20\n200\n40\n250\n1\nA\\PB\\P\n"
                      "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1000\n21\n0\n";
    // Seven records of six types: five types once and XLINE twice. The trace must therefore give
    // the total as 7 and count XLINE as 2.
    for (const char* t : {"WIPEOUT", "IMAGE", "3DSOLID", "MULTILEADER", "RAY", "XLINE", "XLINE"})
      body += QByteArray("0\n") + t + "\n8\n0\n10\n0\n20\n0\n";
    body += "0\nENDSEC\n0\nEOF\n";
    f.write(body);
  }
  CadDocument doc;
  nameReadLayer(doc);
  ASSERT_TRUE(SetDXFImportLayer(doc, {QStringLiteral("*")}, {QStringLiteral("Read")}));
  QString err;
  TraceCapture trace;
  ASSERT_TRUE(LoadDXFFile(doc, in, &err)) << err.toStdString();
  for (const char* t : {"WIPEOUT 1", "IMAGE 1", "3DSOLID 1", "MULTILEADER 1", "RAY 1", "XLINE 2"})
    EXPECT_TRUE(trace.contains({QStringLiteral("LoadDXFFile"), QStringLiteral("skipped 7"), QString::fromLatin1(t)}))
        << t << " / " << trace.lines().join(QLatin1Char('\n')).toStdString();
  const QString out = dir.filePath(QStringLiteral("back.dxf"));
  // Export goes by the document's own layer names, so the wildcard map used for the import gives
  // way to one that names "Read" before saving.
  ASSERT_TRUE(SetDXFImportLayer(doc, {QStringLiteral("Read")}, {QStringLiteral("Read")}));
  ASSERT_TRUE(SaveDXFFile(doc, out, &err)) << err.toStdString();
  dxf::Drawing back;
  ASSERT_TRUE(dxf::readDxfFile(out, back, &err)) << err.toStdString();
  QStringList texts;
  for (const dxf::Entity& e : back.entities)
    if (e.kind == dxf::EntityKind::Text) texts << e.text;
  // The MTEXT value A\PB\P splits into "A", "B" and an empty rest. Comparing whole lists checks
  // number and order, so an empty third text would fail here.
  EXPECT_EQ(texts, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(DxfIo, ExportWritesOnlyMappedLayersUnderTheirNames) {
  CadDocument doc;
  doc.SetLayerNoInfo(0, QStringLiteral("Read"), true, true, true);
  doc.SetLayerNoInfo(100, QStringLiteral("Room"), false, true, false);
  doc.SetLayerNoInfo(101, QStringLiteral("Area"), false, false, false);
  // Line, text and both dimension colours are set to 5 before anything is drawn, so that one
  // colour check can hold for each exported entity, the parts of the dimension included.
  doc.SetLineColor(5);
  doc.SetTextColor(5);
  doc.SetDimSlineColor(5);
  doc.SetDimTextColor(5);
  // Elements added from here on go to Room, until the same call with Area redirects them. The
  // order of these calls and the Add calls decides which layer each element lands on.
  doc.SetLayerNameInfo(QStringLiteral("Room"), true, true, true);
  doc.AddLine(0, 0, 3640, 0);
  doc.AddArc2(0, 0, 910, 0, 90);
  std::vector<double> X{0, 1000, 1000, 0}, Y{0, 0, 1000, 0};
  doc.AddPoly(4, X, Y);
  doc.AddString(1, 500, 500, QStringLiteral("洋室"));
  doc.AddLenDim(0, 2, {0, 3640}, {0, 0}, 2, {0, 3640}, {-300, -300}, QStringLiteral("3640"));
  doc.SetLayerNameInfo(QStringLiteral("Area"), true, false, false);
  doc.AddLine(5, 5, 6, 6);  // on a hidden layer: not exported
  // The export map lists the shown layers.
  ASSERT_TRUE(SetDXFImportLayer(doc, {QStringLiteral("Read"), QStringLiteral("Room")},
                                {QStringLiteral("Read"), QStringLiteral("Room")}));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("plan01.DXF"));
  QString err;
  ASSERT_TRUE(SaveDXFFile(doc, path, &err)) << err.toStdString();
  dxf::Drawing back;
  ASSERT_TRUE(dxf::readDxfFile(path, back, &err)) << err.toStdString();
  // findLayer gives a negative index for an unknown name: the unmapped layer must be missing from
  // the layer table as well, not just have no entities.
  EXPECT_LT(back.findLayer(QStringLiteral("Area")), 0);
  std::map<dxf::EntityKind, int> kinds;
  for (const dxf::Entity& e : back.entities) {
    ++kinds[e.kind];
    EXPECT_EQ(back.layers[e.layer].name, QStringLiteral("Room"));
    // The palette holds 0x00BBGGRR while DXF colours are 0xRRGGBB, so the bytes are swapped before
    // comparing; red is 0x0000FF in one and 0xFF0000 in the other.
    EXPECT_EQ(e.color.effectiveRgb(), io::bgrToRgb(doc.ColorPallet(5)));
  }
  EXPECT_EQ(kinds[dxf::EntityKind::Line], 1 + 3);  // the line, and the dimension's three lines
  EXPECT_EQ(kinds[dxf::EntityKind::Arc], 1);
  EXPECT_EQ(kinds[dxf::EntityKind::Polyline], 1);
  EXPECT_EQ(kinds[dxf::EntityKind::Text], 2);
  // Reading it back into a drawing gives the same lines and arc.
  CadDocument again;
  nameReadLayer(again);
  ASSERT_TRUE(SetDXFImportLayer(again, {QStringLiteral("*")}, {QStringLiteral("Read")}));
  ASSERT_TRUE(LoadDXFFile(again, path, &err)) << err.toStdString();
  // The dimension was written as plain lines and a text, so it returns as such: 1 drawn line + 3
  // from the dimension = 4 lines.
  auto counts = typeCounts(again);
  EXPECT_EQ(counts[static_cast<int>(ElmType::Line)], 4);
  EXPECT_EQ(counts[static_cast<int>(ElmType::Arc)], 1);
  EXPECT_EQ(counts[static_cast<int>(ElmType::Poly)], 1);
  // An outside reader also opens the file where one is installed; an empty interpreter path leaves
  // this step out and the test can still pass.
  if (!dxf::testutil::ezdxfPython().isEmpty()) {
    QJsonObject seen;
    QString why;
    EXPECT_TRUE(dxf::testutil::ezdxfDescribe(path, &seen, &why)) << why.toStdString();
  }
}

}  // namespace
}  // namespace qdmx::cad
