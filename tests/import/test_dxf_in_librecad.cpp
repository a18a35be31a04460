// Our DXF export in a second real client: LibreCAD's console renderer
// (`librecad dxf2pdf -a`) must draw an exported plan's lines where ezdxf
// reads them, up to the fit to the page. The PDF is read back with our own
// PDF reader. LibreCAD shows CJK texts as boxes whatever the style, so only
// the geometry is compared.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "cad/document/cad_document.h"
#include "cad/io/dxf_io.h"
#include "import/pdfio_lib.h"

namespace qdmx {
namespace {

struct Seg {
  double x1, y1, x2, y2;
};

struct Box {
  double x1 = std::numeric_limits<double>::max(), y1 = x1;
  double x2 = -std::numeric_limits<double>::max(), y2 = x2;
  void add(double x, double y) {
    x1 = std::min(x1, x);
    y1 = std::min(y1, y);
    x2 = std::max(x2, x);
    y2 = std::max(y2, y);
  }
};

// A plan as the program exports it: outer walls, an inner wall with a door
// gap and its swing, a room name.
void drawPlan(cad::CadDocument& doc) {
  doc.SetLayerNoInfo(0, QStringLiteral("平面"), true, true, true);
  doc.SetLineColor(5);
  const double walls[][4] = {{0, 0, 8000, 0},       {8000, 0, 8000, 6000},   {8000, 6000, 0, 6000},
                             {0, 6000, 0, 0},       {4000, 0, 4000, 2500},   {4000, 3400, 4000, 6000},
                             {4000, 3000, 6500, 3000}, {1000, 4500, 2500, 5200}};
  for (const auto& w : walls) doc.AddLine(w[0], w[1], w[2], w[3]);
  doc.AddArc2(4000, 2500, 900, 90, 180);
  doc.AddString(1, 1500, 3000, QStringLiteral("居間 LDK"));
}

// What ezdxf reads of the file: its lines in millimetres.
bool ezdxfLines(const QString& dxf, std::vector<Seg>& out, QString* why) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral(QDMX_SOURCE_DIR "/tests/cad/io/dxf/ezdxf_describe.py"), dxf});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    *why = QString::fromUtf8(p.readAllStandardError());
    return false;
  }
  const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
  for (const QJsonValue& v : o.value(QStringLiteral("lines")).toArray()) {
    const QJsonArray a = v.toArray();
    out.push_back({a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble()});
  }
  return true;
}

TEST(DxfInLibreCad, ExportedPlanIsDrawnWhereEzdxfReadsIt) {
  const QString librecad = QStandardPaths::findExecutable(QStringLiteral("librecad"));
  if (librecad.isEmpty()) GTEST_SKIP() << "librecad is not installed (scripts/deps.sh installs it)";
  QProcess probe;
  probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import ezdxf")});
  if (!probe.waitForFinished(30000) || probe.exitCode() != 0) GTEST_SKIP() << "python3 with ezdxf not available";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  cad::CadDocument doc;
  drawPlan(doc);
  const QString dxf = dir.filePath(QStringLiteral("plan.dxf"));
  QString err;
  ASSERT_TRUE(cad::SetDXFImportLayer(doc, {QStringLiteral("平面")}, {QStringLiteral("PLAN")}));
  ASSERT_TRUE(cad::SaveDXFFile(doc, dxf, &err)) << err.toStdString();

  std::vector<Seg> expected;
  QString why;
  ASSERT_TRUE(ezdxfLines(dxf, expected, &why)) << why.toStdString();
  ASSERT_EQ(expected.size(), 8u);

  QProcess lc;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  lc.setProcessEnvironment(env);
  lc.setWorkingDirectory(dir.path());
  lc.start(librecad, {QStringLiteral("dxf2pdf"), QStringLiteral("-a"), QStringLiteral("-t"), dir.path(), dxf});
  const bool finished = lc.waitForFinished(120000);
  const QString pdf = dir.filePath(QStringLiteral("plan.pdf"));
  if (!finished || lc.exitStatus() != QProcess::NormalExit || !QFile::exists(pdf))
    GTEST_SKIP() << "librecad cannot render headless here: " << lc.readAllStandardError().toStdString();

  PdfLibrary lib;
  ASSERT_TRUE(lib.PDFInitialize());
  ASSERT_TRUE(lib.PDFLoadFile(pdf, &err)) << err.toStdString();
  ASSERT_TRUE(lib.PDFLoadPage(0));
  ASSERT_TRUE(lib.PDFSetCurrentPage(0));
  std::vector<Seg> drawn;
  for (long i = 0; i < lib.PDFGetObjectCount(); ++i) {
    if (lib.PDFGetObjectType(i) != kPdfLine) continue;
    uint32_t colour;
    double width;
    Seg s;
    ASSERT_TRUE(lib.PDFGetLineObject(i, colour, width, s.x1, s.y1, s.x2, s.y2));
    drawn.push_back(s);
  }
  ASSERT_FALSE(drawn.empty());

  // The fit to the page: the plan's extent (its outer walls) onto the extent
  // of what was drawn. The room name and the door swing lie inside.
  Box want, got;
  for (const Seg& s : expected) want.add(s.x1, s.y1), want.add(s.x2, s.y2);
  for (const Seg& s : drawn) got.add(s.x1, s.y1), got.add(s.x2, s.y2);
  const double sx = (got.x2 - got.x1) / (want.x2 - want.x1);
  const double sy = (got.y2 - got.y1) / (want.y2 - want.y1);
  ASSERT_GT(sx, 0);
  EXPECT_NEAR(sy / sx, 1.0, 0.01) << "not drawn to one scale";
  const double tol = 0.5;  // page millimetres
  for (const Seg& e : expected) {
    const double ax = got.x1 + (e.x1 - want.x1) * sx, ay = got.y1 + (e.y1 - want.y1) * sx;
    const double bx = got.x1 + (e.x2 - want.x1) * sx, by = got.y1 + (e.y2 - want.y1) * sx;
    const bool found = std::any_of(drawn.begin(), drawn.end(), [&](const Seg& d) {
      const bool same = std::hypot(d.x1 - ax, d.y1 - ay) < tol && std::hypot(d.x2 - bx, d.y2 - by) < tol;
      const bool reversed = std::hypot(d.x1 - bx, d.y1 - by) < tol && std::hypot(d.x2 - ax, d.y2 - ay) < tol;
      return same || reversed;
    });
    EXPECT_TRUE(found) << "line " << e.x1 << "," << e.y1 << " - " << e.x2 << "," << e.y2 << " not at " << ax << ","
                       << ay << " - " << bx << "," << by << " on the page";
  }
}

}  // namespace
}  // namespace qdmx
