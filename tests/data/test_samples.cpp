// The sample project's plan reads as a picture and as a DXF drawing.
#include <gtest/gtest.h>

#include <QImage>

#include "cad/document/cad_document.h"
#include "cad/io/dxf_io.h"

using namespace qdmx;

TEST(Samples, FloorPlanPictureAndDrawing) {
  const QString data = QStringLiteral(QDMX_SOURCE_DIR "/samples/data/");
  const QImage picture(data + QStringLiteral("plan.bmp"));
  EXPECT_EQ(picture.size(), QSize(700, 550));  // 14 m by 11 m at 20 mm a pixel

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
  EXPECT_TRUE(texts.contains(QStringLiteral("会議室"))) << texts.join(QLatin1Char(',')).toStdString();
}
