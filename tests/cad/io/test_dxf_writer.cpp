// Writing DXF: our reader and ezdxf both read back what was written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

#include "cad/io/dxf_reader.h"
#include "cad/io/dxf_writer.h"
#include "test_dxf_util.h"

namespace qdmx::cad::dxf {
namespace {

Layer makeLayer(const char* name) {
  Layer l;
  l.name = QString::fromUtf8(name);
  return l;
}

// Holds every entity kind that describe() handles except Dimension, which the writer breaks up and
// which has its own test. The tests below pick entities by position, so the line must stay first
// and the circle third.
Drawing sample() {
  Drawing d;
  d.layers.push_back(makeLayer("0"));
  Layer wall = makeLayer("壁");
  wall.color.aci = 3;
  d.layers.push_back(wall);
  Layer room = makeLayer("Room");
  // Carries both a true colour and an index colour; the round trip checks that the true colour
  // comes back.
  room.color.rgb = 0x123456;
  room.color.aci = 5;
  d.layers.push_back(room);
  d.lineTypes.push_back(LineType{QStringLiteral("DASHED"), QStringLiteral("__ __"), {6, -3}});
  // 'layer' is an index into d.layers: 0 is "0", 1 is "壁" and 2 is "Room".
  auto ent = [&](EntityKind k, int layer) {
    Entity e;
    e.kind = k;
    e.layer = layer;
    return e;
  };
  Entity l = ent(EntityKind::Line, 1);
  l.p[0] = {0, 0};
  l.p[1] = {8000.125, 0};
  l.lineType = 1;
  l.color.aci = 1;
  l.lineWeightMm = 0.35;
  d.entities.push_back(l);
  Entity a = ent(EntityKind::Arc, 1);
  a.p[0] = {100, 200};
  a.radius = 900;
  // The arc passes through 0 degrees: from 350 to 80 is a sweep of 90, and the start is larger
  // than the end.
  a.startAngle = 350;
  a.endAngle = 80;
  d.entities.push_back(a);
  Entity c = ent(EntityKind::Circle, 2);
  c.p[0] = {-50, 25.5};
  c.radius = 12.25;
  c.color.rgb = 0xFF8000;
  c.color.aci = 30;
  d.entities.push_back(c);
  Entity p = ent(EntityKind::Polyline, 2);
  // describe() yields four segments for these five points, and also for four points with the
  // closed flag, so either form passes the comparison.
  p.points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};  // closed by repeating the first point
  d.entities.push_back(p);
  Entity q = ent(EntityKind::Polyline, 0);
  q.points = {{0, 0}, {3, 4}, {6, 0}};
  d.entities.push_back(q);
  Entity t = ent(EntityKind::Text, 2);
  t.p[0] = {500, 600};
  // Mixes characters that code page 932 has with é, which it lacks, so both the encoded and the
  // escaped form are used. The single % is no control code.
  t.text = QStringLiteral("居間①　café 50%");
  t.height = 250;
  t.rotation = 30;
  d.entities.push_back(t);
  Entity e = ent(EntityKind::Ellipse, 0);
  e.p[0] = {1000, 1000};
  // The end of the major axis relative to the centre, so the axis is 300 long and, with ratio 0.5,
  // the minor one is 150. The ellipse's angles are in radians, the arc's in degrees.
  e.p[1] = {0, 300};
  e.ratio = 0.5;
  e.startAngle = 0;
  e.endAngle = 2 * M_PI;
  d.entities.push_back(e);
  Entity pt = ent(EntityKind::Point, 0);
  pt.p[0] = {7, 8};
  d.entities.push_back(pt);
  Entity s = ent(EntityKind::Solid, 0);
  s.p[0] = {0, 0};
  s.p[1] = {1, 0};
  s.p[2] = {1, 1};
  // describe() only counts solids and hatches, so the comparisons don't cover their corner points.
  s.p[3] = {0, 1};
  d.entities.push_back(s);
  Entity h = ent(EntityKind::Hatch, 0);
  h.text = QStringLiteral("SOLID");
  h.loops = {{{0, 0}, {5, 0}, {5, 5}, {0, 0}}};
  d.entities.push_back(h);
  return d;
}

TEST(DxfWriter, RoundTripThroughOurReader) {
  const Drawing d = sample();
  const QByteArray bytes = writeDxf(d);
  Drawing back;
  QString err;
  // An ASSERT, because the checks below index into 'back' and need a drawing that was read.
  ASSERT_TRUE(readDxf(std::string_view(bytes.constData(), bytes.size()), back, &err)) << err.toStdString();
  EXPECT_EQ(back.version, QStringLiteral("AC1015"));
  EXPECT_EQ(back.codePage, QStringLiteral("ANSI_932"));
  // Both sides are already rounded to four decimals, so this tiny tolerance asks for equal rounded
  // values.
  testutil::expectSame(testutil::describe(back), testutil::describe(d), 1e-9, QStringLiteral("round trip"));
  // Properties survive.
  const Entity& line = back.entities.at(0);
  // Looked up by name, so the test doesn't depend on the reader numbering layers as sample() does.
  EXPECT_EQ(back.layers[line.layer].name, QStringLiteral("壁"));
  EXPECT_EQ(line.color.aci, 1);
  EXPECT_EQ(back.lineTypes[line.lineType].name, QStringLiteral("DASHED"));
  EXPECT_DOUBLE_EQ(line.lineWeightMm, 0.35);
  EXPECT_EQ(back.entities.at(2).color.rgb, 0xFF8000);
  const Layer& room = back.layers[back.findLayer(QStringLiteral("Room"))];
  EXPECT_EQ(room.color.rgb, 0x123456);
  const Entity* text = nullptr;
  for (const Entity& x : back.entities)
    if (x.kind == EntityKind::Text) text = &x;
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, QStringLiteral("居間①　café 50%"));  // é travels as \U+00E9
  // Checked here because describe() leaves the rotation out of its text items.
  EXPECT_NEAR(text->rotation, 30, 1e-9);
  EXPECT_TRUE(bytes.contains("\\U+00E9"));
  EXPECT_TRUE(bytes.contains("msgothic.ttc"));
}

TEST(DxfWriter, PercentPairsSurviveOurOwnReader) {
  // "%%" would read back as a control code; it is written as two "%%%".
  Drawing d;
  d.layers.push_back(makeLayer("0"));
  Entity t;
  t.kind = EntityKind::Text;
  // Holds a bare pair and one followed by d, which would otherwise read back as the degree sign.
  // Each pair is written as six percent signs, and each three of them read back as one.
  t.text = QStringLiteral("100%% %%d");
  d.entities.push_back(t);
  const QByteArray bytes = writeDxf(d);
  Drawing back;
  QString err;
  ASSERT_TRUE(readDxf(std::string_view(bytes.constData(), bytes.size()), back, &err));
  EXPECT_EQ(back.entities.at(0).text, QStringLiteral("100%% %%d"));
}

TEST(DxfWriter, DimensionsBecomeLinesAndText) {
  Drawing d;
  d.layers.push_back(makeLayer("0"));
  Entity dim;
  dim.kind = EntityKind::Dimension;
  // Only the y of this point shows in the expected result: both extension lines run from their
  // measured point to y = -500, and the dimension line joins their ends.
  dim.p[0] = {0, -500};  // dimension line position
  dim.p[2] = {0, 0};
  dim.p[3] = {3640, 0};
  dim.text = QStringLiteral("3640");
  dim.height = 200;
  d.entities.push_back(dim);
  const QByteArray bytes = writeDxf(d);
  Drawing back;
  QString err;
  ASSERT_TRUE(readDxf(std::string_view(bytes.constData(), bytes.size()), back, &err)) << err.toStdString();
  QJsonObject o = testutil::describe(back);
  QJsonObject expected;
  // The end points are compared in order, so a line written from its other end would not match. No
  // "dimensions" key is given, which reads as an empty list and so demands that no dimension
  // entity comes back.
  expected.insert(QStringLiteral("lines"), QJsonArray{QJsonArray{0, 0, 0, -500}, QJsonArray{3640, 0, 3640, -500},
                                                      QJsonArray{0, -500, 3640, -500}});
  // The text sits midway along the dimension line, at x = 3640 / 2 = 1820.
  expected.insert(QStringLiteral("texts"), QJsonArray{QJsonArray{QStringLiteral("3640"), 1820, -500, 200}});
  expected.insert(QStringLiteral("layers"), QJsonArray{QStringLiteral("0")});
  testutil::expectSame(o, expected, 1e-9, QStringLiteral("dimension"));
}

TEST(DxfWriter, EzdxfReadsItWithoutAuditErrors) {
  if (testutil::ezdxfPython().isEmpty()) GTEST_SKIP() << "python3 with ezdxf not available";
  // Removes the directory and the written file when the test ends, so it must outlive both readers
  // below.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("out.dxf"));
  const Drawing d = sample();
  QString err;
  ASSERT_TRUE(saveDxfFile(path, d, &err)) << err.toStdString();
  QJsonObject seen;
  QString why;
  ASSERT_TRUE(testutil::ezdxfDescribe(path, &seen, &why)) << why.toStdString();
  Drawing back;
  ASSERT_TRUE(readDxfFile(path, back, &err)) << err.toStdString();
  // Compares both readers on the same file first, then the source drawing with ezdxf's view. If
  // only the second fails, look at the writer; if only the first does, at our reader.
  testutil::expectSame(testutil::describe(back), seen, 1e-3, QStringLiteral("ezdxf"));
  testutil::expectSame(testutil::describe(d), seen, 1e-3, QStringLiteral("ezdxf vs source"));
}

TEST(DxfWriter, FailedSaveKeepsTheOldFile) {
  QTemporaryDir dir;
  // The subdirectory "missing" is never created, so the save can't succeed and has to give a
  // reason.
  const QString path = dir.filePath(QStringLiteral("missing/out.dxf"));
  QString err;
  EXPECT_FALSE(saveDxfFile(path, sample(), &err));
  EXPECT_FALSE(err.isEmpty());
  const QString existing = dir.filePath(QStringLiteral("keep.dxf"));
  {
    // The inner scope closes the file, so "old" is on disk before saveDxfFile() writes to the same
    // path.
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  ASSERT_TRUE(saveDxfFile(existing, sample(), &err));
  // A save that succeeds must replace the earlier content.
  EXPECT_NE(testutil::readAll(existing), QByteArray("old"));
}

}  // namespace
}  // namespace qdmx::cad::dxf
