// system.ini into a drawing, the old layout's upgrade and the settings on the view.
#include <QFile>

#include "cad/view/cad_control.h"
#include "data/io_user_area.h"
#include "measure_fixture.h"
#include "platform/ini_file.h"

namespace qdmx::measure::test {

namespace {

// Removes the old file first, so a key that is not in the lines is really missing. A failed
// ASSERT_TRUE ends only this helper; the calling test goes on.
void writeIni(const QString& path, const QStringList& lines) {
  QFile::remove(path);
  ASSERT_TRUE(writeCp932Lines(path, QStringList{QStringLiteral("[System]")} + lines));
}

}  // namespace

TEST_F(MeasureTest, SystemIniKeysOrTheirDefaults) {
  const QString ini = P + QStringLiteral("system.ini");
  // One key each of the kinds that matter: a plain number, text where a number belongs, and an
  // empty value. Keys not listed stand for the missing kind.
  writeIni(ini, {QStringLiteral("0=255"), QStringLiteral("6=abc"), QStringLiteral("21="), QStringLiteral("75=3"),
                 QStringLiteral("90=8388863"), QStringLiteral("91=7"), QStringLiteral("95=65280")});
  cad::CadDocument doc;
  ASSERT_TRUE(IO_ReadIniFile(doc));
  const UserAreaRef a = UserAreaRef::reader(doc);
  EXPECT_EQ(a.getLong(0), 255);
  EXPECT_EQ(a.getInt(24), 0);  // non-numeric: the default
  EXPECT_EQ(a.getInt(88), 0);  // empty: the default
  EXPECT_EQ(a.getInt(92), 2);  // missing "23"
  EXPECT_EQ(a.getInt(330), 3);
  // None of the values from here to offset 340 occurs in the lines written above, so they can only
  // be defaults.
  EXPECT_EQ(a.getStr(56, 32), QStringLiteral("横線"));
  EXPECT_EQ(a.getStr(218, 32), QStringLiteral("15"));
  EXPECT_EQ(a.getStr(2750, 32), QStringLiteral("0"));
  EXPECT_EQ(a.getStr(408, 64), QStringLiteral("ＭＳ　ゴシック"));
  EXPECT_EQ(a.getInt(340), 25);
  // "90" to "95" as QDMX32 numbers them: the text colour is "95".
  EXPECT_EQ(a.getInt(2790), 7);
  EXPECT_EQ(a.getLong(2798), 65280);
  // 8388863 is 0x8000FF. Only two bytes belong to this value, as the next one starts at 2790, so
  // the low half 0x00FF = 255 is what can be read back.
  EXPECT_EQ(a.getInt(2788), static_cast<int16_t>(8388863 & 0xFFFF));
}

// A missing file is not treated like missing keys: no defaults are filled in, the area keeps size
// 0 and the caller gets false after the message.
TEST_F(MeasureTest, MissingSystemIniLeavesTheAreaAndSaysSo) {
  QFile::remove(P + QStringLiteral("system.ini"));
  cad::CadDocument doc;
  ui.queueAnswer(vbOK, QStringLiteral("図面情報を保存している[system.ini]が見付かりません。図面情報の取得に失敗しました。"));
  EXPECT_FALSE(IO_ReadIniFile(doc));
  EXPECT_EQ(doc.GetUserAreaSize(), 0);
}

TEST_F(MeasureTest, HatchPitchOfTheDensityAtTheDrawingScale) {
  cad::CadControl view;
  // The Com_ functions called here take no view; they find it through the context, so it has to be
  // set before the first of them.
  ctx().CBView = &view;
  IO_ReadIniFile(view);
  view.SetUserAreaDouble(VMP_SYSTEM_SCALE, 0.01);
  // The density codes do not run in order of pitch: at scale 0.01, code 2 is the finest with 10,
  // then 1 with 30 and 0 with 50.
  struct Case {
    int16_t density;
    double pitch;
  };
  for (const Case c : {Case{2, 10}, Case{0, 50}, Case{1, 30}}) {
    view.SetUserAreaInt(88, c.density);
    Com_ApplyDrawSettings();
    QString file, name;
    double angle = 0, pitch = 0;
    ASSERT_TRUE(view.GetHatchInfo(file, name, angle, pitch));
    EXPECT_NEAR(pitch, c.pitch, 1e-9);
  }
  double x1, y1, x2, y2, s;
  view.GetDrawArea(x1, y1, x2, y2, s);
  // The sheet is 400 wide on paper, so at 0.01 it spans 400 / 0.01 = 40000.
  EXPECT_DOUBLE_EQ(x2, 40000);
  EXPECT_DOUBLE_EQ(s, 0.01);
  // An unset scale is taken from the drawing area and stored.
  view.SetUserAreaDouble(VMP_SYSTEM_SCALE, 0);
  // The same 400 by 280 sheet at 1/50. With the stored scale at 0, the 0.02 here is the only place
  // the scale can come from.
  view.SetDrawArea(0, 0, 400 * 50, 280 * 50, 0.02);
  Com_ApplyDrawSettings();
  EXPECT_DOUBLE_EQ(view.GetUserAreaDouble(VMP_SYSTEM_SCALE), 0.02);
  // An unknown density name gives pitch 0 and not one of the known pitches.
  EXPECT_EQ(Com_HatchPitch(QStringLiteral("?")), 0);
  // The view is local to the test, so the context must let go of it before it is destroyed.
  ctx().CBView = nullptr;
}

TEST_F(MeasureTest, DrawModeAndLayerTable) {
  cad::CadControl view;
  ctx().CBView = &view;
  // Just 1 counts as mode 1; 2 and -1 show that values outside the range read as 0.
  for (int16_t mode : {0, 1, 2, -1}) {
    view.SetUserAreaInt(VMP_SYSTEM_MODE, mode);
    EXPECT_EQ(Com_GetDrawMode(), mode == 1 ? 1 : 0);
  }
  // A foreign name on layer 50, set before the table is built, shows below that Com_InitLayers
  // clears old names as well as adding its own.
  view.SetLayerNoInfo(50, QStringLiteral("X"), true, true, true);
  Com_InitLayers();
  int n = 0;
  bool w, s, p;
  ASSERT_TRUE(view.GetLayerNameInfo(QStringLiteral("Leng"), n, w, s, p));
  EXPECT_EQ(n, 102);
  EXPECT_FALSE(w);
  EXPECT_TRUE(s);
  EXPECT_FALSE(p);
  EXPECT_FALSE(view.GetLayerNameInfo(QStringLiteral("X"), n, w, s, p));
  // Both outputs start with wrong contents, so the checks prove that the call resets them. Having
  // nothing measured is a success with count 0.
  int count = -1;
  std::vector<int32_t> elms{1};
  EXPECT_TRUE(Com_GetMeasureElms(view, count, elms));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(elms.empty());
  ctx().CBView = nullptr;
}

TEST_F(MeasureTest, OldLayoutIsUpgraded) {
  writeIni(P + QStringLiteral("system.ini"), {QStringLiteral("1=255")});
  cad::CadControl view;
  // Both layouts lie in the same bytes, so offsets change meaning: 90 holds the drawing name
  // before the upgrade and the angle after it. Old values have to be read before new ones are
  // written over them.
  const UserAreaRef a(view, 0);
  a.setInt(0, 9);     // room colour code
  a.setInt(6, 15);    // background
  a.setInt(14, 1);    // room line type
  a.setInt(20, 3);    // room width
  a.setInt(26, 1);    // decimals
  a.setDouble(34, 0);  // no old scale
  a.setStr(50, 40, QStringLiteral("本社"));
  a.setStr(90, 40, QStringLiteral("A101"));
  a.setStr(146, 8, QStringLiteral("粗い"));
  a.setStr(154, 10, QStringLiteral("格子"));
  a.setDouble(138, 44.6);
  a.setInt(250, 1);
  view.SetDrawArea(0, 0, 40000, 28000, 0.01);
  ASSERT_FALSE(IO_IsNewSystemArea(view));
  ASSERT_TRUE(IO_ConvOldSystemArea(view));
  EXPECT_TRUE(IO_IsNewSystemArea(view));
  EXPECT_EQ(static_cast<uint32_t>(a.getLong(0)), 0xFFFFFFu);
  EXPECT_EQ(static_cast<uint32_t>(a.getLong(20)), 0xFFu);
  EXPECT_EQ(a.getInt(24), 1);
  EXPECT_EQ(a.getInt(30), 3);
  EXPECT_EQ(a.getStr(56, 32), QStringLiteral("格子"));
  // The old layout kept the density as text; 粗い (coarse) becomes code 0, the one with the widest
  // pitch.
  EXPECT_EQ(a.getInt(88), 0);
  // 44.6 is rounded to the whole degree 45; cutting the decimals would give 44.
  EXPECT_EQ(a.getInt(90), 45);
  EXPECT_EQ(a.getInt(92), 0);  // key "23" missing: 0 here, 2 for a new drawing
  EXPECT_EQ(static_cast<uint32_t>(a.getLong(16)), 0xFFFFFFu);  // from the key table
  EXPECT_EQ(a.getInt(330), 1);
  EXPECT_DOUBLE_EQ(a.getDouble(VMP_SYSTEM_SCALE), 0.01);  // the drawing area's scale as it is
  EXPECT_EQ(a.getStr(VMP_SYSTEM_CONSTRUCTION, 128), QStringLiteral("本社"));
  EXPECT_EQ(a.getStr(VMP_SYSTEM_FILENAME, 128), QStringLiteral("A101"));
  EXPECT_EQ(a.getInt(VMP_SYSTEM_MODE), 1);

  cad::CadControl other;
  // The old scale is stored as a denominator: 200 becomes 1 / 200 = 0.005. The first view had 0
  // here and so fell back on its drawing area.
  UserAreaRef(other, 0).setDouble(34, 200);
  ASSERT_TRUE(IO_ConvOldSystemArea(other));
  EXPECT_DOUBLE_EQ(other.GetUserAreaDouble(VMP_SYSTEM_SCALE), 0.005);
}

}  // namespace qdmx::measure::test
