// The sample project's plan reads as a picture and as a DXF drawing.
#include <gtest/gtest.h>

#include <QImage>

#include "cad/document/cad_document.h"
#include "cad/io/dxf_io.h"
#include "cad/view/hatch_patterns.h"
#include "data/io_settings.h"
#include "platform/ini_file.h"

#include <set>

using namespace qdmx;

TEST(Samples, FloorPlanPictureAndDrawing) {
  const QString data = QStringLiteral(QDMX_SOURCE_DIR "/samples/data/");
  const QImage picture(data + QStringLiteral("plan.bmp"));
  EXPECT_EQ(picture.size(), QSize(450, 450));  // 9 m by 9 m at 20 mm a pixel

  cad::CadDocument doc;
  QString error;
  ASSERT_TRUE(cad::LoadDXFFile(doc, data + QStringLiteral("plan.dxf"), &error)) << error.toStdString();
  int lines = 0, arcs = 0;
  QStringList texts;
  const cad::ElementList all = doc.DrawElements();
  for (int i = 0; i < all.Count(); ++i) {
    const cad::Element e = all.Item(i);
    if (e.Type() == static_cast<int>(cad::ElmType::Line)) ++lines;
    if (e.Type() == static_cast<int>(cad::ElmType::Arc)) ++arcs;
    const cad::ElementRecord* r = e.record();
    if (const auto* t = std::get_if<cad::TextGeom>(&r->geom)) texts << t->text;
    if (const auto* s = std::get_if<cad::StringGeom>(&r->geom)) texts << s->text;
  }
  EXPECT_EQ(arcs, 3);
  EXPECT_GE(lines, 20);
  EXPECT_TRUE(texts.contains(QStringLiteral("事務室"))) << texts.join(QLatin1Char(',')).toStdString();
}

// Every category's default hatch of the shipped System.Ini is a pattern of
// the shipped HATCH.INI, so every take-off figure draws its hatch.
TEST(Samples, SystemIniNamesOnlyPatternsOfHatchIni) {
  const QString program = QStringLiteral(QDMX_SOURCE_DIR "/samples/program/");
  IniDocument ini;
  ASSERT_TRUE(ini.load(program + QStringLiteral("System.Ini")));
  const auto patterns = cad::HatchPatternFile::load(program + QStringLiteral("HATCH.INI"));
  // The hatch names of the area, floor, skirting, wall, ceiling and beam settings.
  const std::set<int> hatchOffsets{56, 106, 2750, 168, 218, 280};
  int checked = 0;
  for (const SysIniField& f : systemIniFields()) {
    if (!hatchOffsets.count(f.offset)) continue;
    const QString name = ini.string(QString::fromLatin1(kSystemIniSection), QString::number(f.key), QString(), 256);
    EXPECT_FALSE(name.isEmpty()) << f.key;
    EXPECT_NE(patterns->find(name), nullptr) << "key " << f.key << ": " << name.toStdString();
    ++checked;
  }
  EXPECT_EQ(checked, 6);
}
