// System area layout, System.Ini reading and writing, the older layout's
// upgrade, the profile routines and the settings applied to a view.
#include <gtest/gtest.h>

#include "data/io_settings.h"
#include "data/io_system_area.h"
#include "data_fixture.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

#include <QImage>
#include "platform/trace.h"
#include "support/scripted_ui.h"

#include <cstring>

using namespace qdmx;
using qdmx::test::ProgramFolder;
using qdmx::test::ScriptedUi;

namespace {

// Takes raw bytes from the area, past the typed accessors, so that overlapping fields can be
// checked as stored.
QByteArray sysBytes(const cad::CadDocument& doc, int offset, int n) { return doc.systemArea().mid(offset, n); }

}  // namespace

// The program folder starts without a System.Ini. The read must fail, show one message box, leave
// a trace entry and keep the user area at size 0 instead of filling it with defaults.
TEST(SystemIni, MissingFileLeavesTheAreaAndSaysSo) {
  ProgramFolder prog;
  ScriptedUi ui;
  ui.queueAnswer(vbOK, QStringLiteral("図面情報を保存している[System.Ini]が見付かりません。図面情報の取得に失敗しました。"));
  TraceCapture trace;
  cad::CadDocument doc;
  EXPECT_FALSE(IO_ReadIniFile(doc));
  EXPECT_EQ(doc.GetUserAreaSize(), 0);
  EXPECT_TRUE(trace.contains({"IO_ReadIniFile", "FileNotFound"}));
  ASSERT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_EQ(ui.messageBoxes()[0].flags, vbOKOnly);
}

// With only the section header present, each value below comes from the reader's own defaults.
// These differ from field to field: the area hatch has frame 2 but the beam hatch 0, and the
// import colour is 0 while the paint colour is white.
TEST(SystemIni, EmptySectionGivesEveryDefault) {
  ProgramFolder prog;
  prog.write("system.ini", "[System]\n");  // found whatever its case
  cad::CadDocument doc;
  ASSERT_TRUE(IO_ReadIniFile(doc));
  SystemArea s(doc);
  EXPECT_TRUE(s.isNewLayout());
  EXPECT_EQ(s.color(VMP_SYSTEM_COLOR_BACK), 0xFFFFFFu);
  EXPECT_EQ(s.lineStyle(VMP_SYSTEM_LINE_WALL), (LineStyle{0xFFFFFF, 0, 0, 0, 0}));
  EXPECT_EQ(s.hatchStyle(VMP_SYSTEM_HATCH_AREA), (HatchStyle{QStringLiteral("横線"), 0, 0, 2}));
  EXPECT_EQ(s.hatchStyle(VMP_SYSTEM_HATCH_CEILING), (HatchStyle{QStringLiteral("15"), 0, 0, 0}));
  EXPECT_EQ(s.hatchStyle(VMP_SYSTEM_HATCH_BEAM).nFrame, 0);
  EXPECT_EQ(s.hatchStyle(VMP_SYSTEM_HATCH_WOODS), (HatchStyle{QStringLiteral("0"), 0, 0, 0}));
  for (int off : {330, 332, 334, 336}) EXPECT_EQ(s.decimals(off), 2);
  EXPECT_EQ(s.formulaHeight(), 25);
  EXPECT_EQ(s.formulaFrame(), 2);
  EXPECT_EQ(s.formulaFont(), QStringLiteral("ＭＳ　ゴシック"));
  EXPECT_EQ(s.systemFont(), QStringLiteral("ＭＳ　ゴシック"));
  EXPECT_EQ(s.color(VMP_SYSTEM_COLOR_IMPORT), 0u);
  EXPECT_EQ(s.color(VMP_SYSTEM_COLOR_PAINT), 0xFFFFFFu);
  EXPECT_FALSE(s.paint());
}

// Mixes usable values with ones that must fall back: text where a number belongs, an empty value
// and a number too large for its field. A bad key costs only its own field; the others keep what
// the file says.
TEST(SystemIni, ValuesAndFallbacks) {
  ProgramFolder prog;
  prog.write("System.Ini",
             "[system]\n0=255\n5=16711680\n6=2\n7=3\n8=4\n9=5\n20=斜線\n21=1\n22=45\n23=1\n"
             "75=3\n80=abc\n81=\n82=IPAゴシック\n93=255\n94=1\n95=1.5\n96=40000\n"
             "98=-1\n99=1\n88=4294967295\n");
  cad::CadDocument doc;
  ASSERT_TRUE(IO_ReadIniFile(doc));
  SystemArea s(doc);
  EXPECT_EQ(s.color(VMP_SYSTEM_COLOR_BACK), 255u);
  // Keys 5 to 9 fill the style in order: 16711680 is 0xFF0000, followed by 2, 3, 4 and 5. Keys 20
  // to 23 do the same for the area hatch: name, density, angle, frame.
  EXPECT_EQ(s.lineStyle(VMP_SYSTEM_LINE_ROOM), (LineStyle{0xFF0000, 2, 3, 4, 5}));
  EXPECT_EQ(s.hatchStyle(VMP_SYSTEM_HATCH_AREA), (HatchStyle{QStringLiteral("斜線"), 1, 45, 1}));
  EXPECT_EQ(s.decimals(VMP_SYSTEM_DEC_AREA), 3);
  EXPECT_EQ(s.formulaHeight(), 25);  // "abc"
  EXPECT_EQ(s.formulaFrame(), 2);    // empty
  EXPECT_EQ(s.formulaFont(), QStringLiteral("IPAゴシック"));
  // The depth colour is written before the plan line type, which takes its upper half.
  EXPECT_EQ(sysBytes(doc, VMP_SYSTEM_LINE_DEPTH, 4), QByteArray::fromHex("ff000100"));
  EXPECT_EQ(s.integer(2792), 2);      // 1.5: halves to even
  // The field is a signed 16-bit integer, whose largest value is 32767.
  EXPECT_EQ(s.integer(2794), 0);      // 40000 does not fit: default
  // 4294967295 and -1 give the same 32 bits, so both colours read back as 0xFFFFFFFF.
  EXPECT_EQ(s.color(VMP_SYSTEM_COLOR_TEXT), 0xFFFFFFFFu);
  EXPECT_EQ(s.color(VMP_SYSTEM_COLOR_IMPORT), 0xFFFFFFFFu);
  EXPECT_TRUE(s.paint());
}

TEST(SystemIni, OverlongFontIsCutOnACharacterBoundary) {
  ProgramFolder prog;
  // The name takes 81 bytes in CP932: one for the A and two for each of the 40 kana. The leading A
  // makes the count odd, so a plain cut at 64 bytes would split a character; the result stops at 1
  // + 31 * 2 = 63.
  prog.write("System.Ini", QStringLiteral("[System]\n83=A") + QString(40, QChar(0x3042)) + QStringLiteral("\n"));
  cad::CadDocument doc;
  // A marker that must survive the read: an overlong font written without a limit would overwrite
  // it.
  doc.SetUserAreaInt(472, 0x5A5A);  // right behind the font's room
  ASSERT_TRUE(IO_ReadIniFile(doc));
  const QString font = SystemArea(doc).systemFont();
  EXPECT_EQ(font, QStringLiteral("A") + QString(31, QChar(0x3042)));  // 63 bytes
  EXPECT_EQ(doc.GetUserAreaInt(472), 0x5A5A);
}

// Values travel from the area of document a into System.Ini and from there into document b. The
// file also holds a comment and a [Wheel] section, since the writer must update an existing file
// and not replace it.
TEST(SystemIni, MasterWriteRoundTrips) {
  ProgramFolder prog;
  prog.write("System.Ini", "; settings\n[System]\n0=1\n[Wheel]\nUPDOWN=0\n");
  cad::CadDocument a;
  ASSERT_TRUE(IO_ReadIniFile(a));
  // Sets styles that differ from the defaults, so the comparison at the end fails if the writer
  // skips them.
  SystemArea(a).setLineStyle(VMP_SYSTEM_LINE_FITS, {0x123456, 1, 2, 3, 4});
  SystemArea(a).setHatchStyle(VMP_SYSTEM_HATCH_WALL, {QStringLiteral("格子"), 2, 30, 1});
  ASSERT_TRUE(IO_WriteSystemIni(IO_SystemIniValues(a)));
  // Turns the stored 0 into 1 in the same file after the settings were written. Document b is read
  // only afterwards, so this write must not disturb [System].
  EXPECT_TRUE(IO_PutWheelUpDown(true));
  EXPECT_TRUE(IO_GetWheelUpDown());
  const QByteArray file = prog.read("System.Ini");
  // The input had bare line feeds; the written file has CR LF, with the comment still first and
  // key 0 unchanged.
  EXPECT_TRUE(file.startsWith("; settings\r\n[System]\r\n0=1\r\n"));  // the section is kept, not doubled
  EXPECT_EQ(file.count("[System]") + file.count("[system]"), 1);
  cad::CadDocument b;
  ASSERT_TRUE(IO_ReadIniFile(b));
  // The comparison leaves out bytes 472 to 2731 and covers what lies before and after them.
  EXPECT_EQ(a.systemArea().left(472), b.systemArea().left(472));
  EXPECT_EQ(a.systemArea().mid(2732), b.systemArea().mid(2732));
  // A list with a single value is refused; the writer needs the full set that IO_SystemIniValues
  // delivers.
  EXPECT_EQ(IO_WriteSystemIni(QStringList{"1"}), false);
}

// The layout is told from the size of the area alone, since the bytes here are all zero: 0 and
// 2500 bytes count as old, 2501 as new.
TEST(SystemArea, LayoutBoundaryAndIdentityTexts) {
  cad::CadDocument doc;
  EXPECT_FALSE(IO_IsNewSystemArea(doc));
  doc.setSystemArea(QByteArray(2500, '\0'));
  EXPECT_FALSE(IO_IsNewSystemArea(doc));
  doc.setSystemArea(QByteArray(2501, '\0'));
  EXPECT_TRUE(IO_IsNewSystemArea(doc));

  SystemArea s(doc);
  // Set before the memo on purpose: if setMemo wrote a terminator or one byte too many, this
  // colour would change.
  ASSERT_TRUE(s.setColor(VMP_SYSTEM_COLOR_ROOM_WORK, 0x00ABCDEF));
  // A memo that fills its 1024 bytes keeps the colour right behind it.
  const QString memo = QString(512, QChar(0x6F22));  // 漢, 2 bytes each
  ASSERT_TRUE(s.setMemo(memo));
  EXPECT_EQ(s.memo(), memo);
  EXPECT_EQ(s.color(VMP_SYSTEM_COLOR_ROOM_WORK), 0x00ABCDEFu);
  // One character beyond the room is refused as a whole. The text is not shortened, and the memo
  // stored before stays.
  EXPECT_FALSE(s.setMemo(memo + QStringLiteral("x")));
  EXPECT_EQ(s.memo(), memo);
  ASSERT_TRUE(s.setConstructionName(QStringLiteral("工事A")));
  ASSERT_TRUE(s.setFileName(QStringLiteral("図面1")));
  EXPECT_EQ(s.constructionName(), QStringLiteral("工事A"));
  EXPECT_EQ(s.fileName(), QStringLiteral("図面1"));
  // Both refusals, 129 bytes and a character the code page lacks, leave the name set above in
  // place.
  EXPECT_FALSE(s.setFileName(QString(129, QLatin1Char('a'))));
  EXPECT_FALSE(s.setFileName(QStringLiteral("\U0001F600")));  // not in CP932
  EXPECT_EQ(s.fileName(), QStringLiteral("図面1"));
}

// Codes 0 to 15 are looked up in the table; codes outside it, on either side, give black.
TEST(SystemArea, OldColourTable) {
  const uint32_t want[] = {0,        0xC0,     0xA00000, 0xC000C0, 0xC000,   0xC0C000, 0xC0C0,  0xCCCCCC,
                           0xC0C0C0, 0xFF,     0xFF0000, 0xFF00FF, 0x32CD32, 0xFFFF00, 0xFFFF, 0xFFFFFF};
  for (int code = 0; code < 16; ++code) EXPECT_EQ(IO_ConvOldColor(code), want[code]) << code;
  EXPECT_EQ(IO_ConvOldColor(16), 0u);
  EXPECT_EQ(IO_ConvOldColor(-1), 0u);
}

namespace {

// An area of the older layout with every field it carries.
void makeOld(cad::CadDocument& doc, double angle, const QString& density, double scale) {
  // 260 bytes is far below the 2501 of the new layout, so the area is taken for an old one.
  doc.setSystemArea(QByteArray(260, '\0'));
  // Pairs of byte offset and 16-bit value. Offsets 0 to 12 hold colour codes, 14 to 22 line
  // values, 26 to 32 decimal places and 250 the mode.
  const int16_t ints[][2] = {{0, 9},  {2, 4},  {4, 12}, {6, 15}, {8, 1},  {10, 2}, {12, 3},
                             {14, 2}, {16, 3}, {20, 4}, {22, 5}, {26, 3}, {28, 4}, {30, 1}, {32, 0}, {250, 1}};
  for (const auto& iv : ints) doc.SetUserAreaInt(iv[0], iv[1]);
  // The old layout keeps the scale as a ratio, 0.01 for 1:100; the upgrade stores the reciprocal.
  doc.SetUserAreaDouble(34, scale);
  doc.SetUserAreaStr(50, QStringLiteral("旧工事"));
  doc.SetUserAreaStr(90, QStringLiteral("旧図面"));
  doc.SetUserAreaDouble(130, 2800);
  doc.SetUserAreaDouble(138, angle);
  doc.SetUserAreaStr(146, density);
  doc.SetUserAreaStr(154, QStringLiteral("斜線"));
  doc.SetUserAreaStr(164, QStringLiteral("古いメモ"));
}

}  // namespace

// The upgraded area draws on two sources: fields the old layout carried come from makeOld, the
// others from System.Ini or its defaults. The ini sets a few keys to odd numbers such as 7 and 100
// so that the source of a value can be recognised.
TEST(SystemArea, OldLayoutIsUpgraded) {
  ProgramFolder prog;
  prog.write("System.Ini", "[System]\n4=7\n23=\n24=100\n38=\n84=5\n99=1\n");
  ScriptedUi ui;
  // The upgrade warns that the original application may have trouble with the changed drawing, so
  // an answer has to be waiting before the call.
  ui.queueAnswer(vbOK, QStringLiteral("図面のデータを変更するため、元のアプリケーションで不都合が起きる場合があります。"));
  cad::CadDocument doc;
  makeOld(doc, 44.5, QStringLiteral("普通"), 0.01);
  ASSERT_TRUE(IO_ConvOldSystemArea(doc));
  SystemArea s(doc);
  EXPECT_TRUE(IO_IsNewSystemArea(doc));
  // Old colour codes go through the table of IO_ConvOldColor: code 15 at offset 6 gives white, and
  // codes 1, 2 and 3 at offsets 8 to 12 give the next three colours. The fifth has no old
  // counterpart and takes key 4 of the ini.
  EXPECT_EQ(s.color(0), 0xFFFFFFu);
  EXPECT_EQ(s.color(4), 0xC0u);
  EXPECT_EQ(s.color(8), 0xA00000u);
  EXPECT_EQ(s.color(12), 0xC000C0u);
  EXPECT_EQ(s.color(16), 7u);
  // The old layout has one pair of line values where the new one has two, so the pair is used
  // twice: 2 from offset 14 and 4 from offset 20 become 2, 4, 2, 4.
  EXPECT_EQ(s.lineStyle(VMP_SYSTEM_LINE_ROOM), (LineStyle{0xFF, 2, 4, 2, 4}));
  EXPECT_EQ(s.lineStyle(VMP_SYSTEM_LINE_LENG), (LineStyle{0xC000, 3, 5, 3, 5}));
  EXPECT_EQ(s.lineStyle(VMP_SYSTEM_LINE_AREA), (LineStyle{0x32CD32, 0, 0, 0, 0}));
  // The density word 普通 becomes 1, and 44.5 rounds to the even 44. The frame is 0 because key 23
  // is present but empty; the plain reader's default for a missing key is 2.
  EXPECT_EQ(s.hatchStyle(VMP_SYSTEM_HATCH_AREA), (HatchStyle{QStringLiteral("斜線"), 1, 44, 0}));
  EXPECT_EQ(s.color(VMP_SYSTEM_LINE_FLOOR), 100u);
  // The ini has no entry for this colour, so it is white, unlike the empty key 38 below.
  EXPECT_EQ(s.color(VMP_SYSTEM_LINE_WOODS), 0xFFFFFFu);
  EXPECT_EQ(s.color(VMP_SYSTEM_LINE_WALL), 0u);  // key 38 defaults to black here
  EXPECT_EQ(s.decimals(330), 3);
  EXPECT_EQ(s.decimals(332), 4);
  EXPECT_EQ(s.decimals(334), 1);
  EXPECT_EQ(s.decimals(336), 0);
  EXPECT_EQ(s.formulaHeight(), 25);
  // 1 / 0.01 = 100.
  EXPECT_DOUBLE_EQ(s.scale(), 100.0);
  EXPECT_DOUBLE_EQ(s.roomHeight(), 2800.0);
  EXPECT_EQ(s.constructionName(), QStringLiteral("旧工事"));
  EXPECT_EQ(s.fileName(), QStringLiteral("旧図面"));
  EXPECT_EQ(s.mode(), 1);
  EXPECT_EQ(s.memo(), QStringLiteral("古いメモ"));
  EXPECT_EQ(s.color(VMP_SYSTEM_COLOR_ROOM_WORK), 5u);
  EXPECT_TRUE(s.paint());
}

// Covers the conversions with special cases. An angle of 360 wraps to 0, and halves round to the
// even number: 45.5 to 46, 44.5 to 44. The density 粗い gives 0 and 細かい gives 2; an unknown or empty
// word also gives 2.
TEST(SystemArea, OldHatchAngleDensityAndScale) {
  struct Case {
    double angle;
    const char* density;
    double scale;
    int16_t wantAngle;
    int16_t wantDensity;
  };
  const Case cases[] = {{360, "粗い", 0.02, 0, 0},   {45.5, "細かい", 0.02, 46, 2},
                        {44.5, "その他", 0.02, 44, 2}, {10, "", 0.00005, 10, 2}};
  for (const Case& c : cases) {
    ProgramFolder prog;
    prog.write("System.Ini", "[System]\n");
    ScriptedUi ui;
    ui.queueAnswer(vbOK);
    cad::CadDocument doc;
    // The last argument, 50, is the scale that the case with 0.00005 falls back to, since a ratio
    // below 0.0001 is not inverted.
    doc.SetDrawArea(0, 0, 841, 594, 50);
    makeOld(doc, c.angle, QString::fromUtf8(c.density), c.scale);
    ASSERT_TRUE(IO_ConvOldSystemArea(doc));
    const HatchStyle h = SystemArea(doc).hatchStyle(VMP_SYSTEM_HATCH_AREA);
    EXPECT_EQ(h.nAngle, c.wantAngle) << c.angle;
    EXPECT_EQ(h.nDensity, c.wantDensity) << c.density;
    // A scale near 0 takes the drawing area's.
    EXPECT_DOUBLE_EQ(SystemArea(doc).scale(), c.scale < 1e-4 ? 50.0 : 1.0 / c.scale);
  }
}

// Two boxes appear in order, the warning and then the missing file. The area must stay byte for
// byte as it was, so a failed upgrade leaves no half-converted layout behind.
TEST(SystemArea, UpgradeWithoutSystemIniChangesNothing) {
  ProgramFolder prog;
  ScriptedUi ui;
  ui.queueAnswer(vbOK);
  ui.queueAnswer(vbOK, QStringLiteral("図面情報を保存している「system.ini」が見付かりません。図面情報の取得に失敗しました。"));
  cad::CadDocument doc;
  makeOld(doc, 10, QStringLiteral("普通"), 0.01);
  const QByteArray before = doc.systemArea();
  EXPECT_FALSE(IO_ConvOldSystemArea(doc));
  EXPECT_EQ(doc.systemArea(), before);
}

TEST(ProfileStrings, EmptyArgumentsAndValues) {
  ProgramFolder prog;
  const QString file = prog.path() + QStringLiteral("Formdata.ini");
  // The value is stored with trailing blanks and comes back without them; the section is then
  // found in another case.
  EXPECT_TRUE(IO_PutIniString(file, QStringLiteral("frmBeam"), QStringLiteral("0"), QStringLiteral("1200  ")));
  EXPECT_EQ(IO_GetIniString(file, QStringLiteral("FRMBEAM"), QStringLiteral("0")), QStringLiteral("1200"));
  // An empty value cannot be stored and leaves the key as it was.
  EXPECT_FALSE(IO_PutIniString(file, QStringLiteral("frmBeam"), QStringLiteral("0"), QString()));
  EXPECT_EQ(IO_GetIniString(file, QStringLiteral("frmBeam"), QStringLiteral("0")), QStringLiteral("1200"));
  // An empty file name, section or key is refused, and so is a value with a line break, which
  // would spill into a second line of the ini file.
  EXPECT_FALSE(IO_PutIniString(QString(), QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
  EXPECT_FALSE(IO_PutIniString(file, QString(), QStringLiteral("k"), QStringLiteral("v")));
  EXPECT_FALSE(IO_PutIniString(file, QStringLiteral("s"), QString(), QStringLiteral("v")));
  EXPECT_FALSE(IO_PutIniString(file, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("a\nb")));
  // Reading reports no error for an empty argument or a missing file; the caller just gets an
  // empty string.
  EXPECT_EQ(IO_GetIniString(QString(), QStringLiteral("frmBeam"), QStringLiteral("0")), QString());
  EXPECT_EQ(IO_GetIniString(file, QString(), QStringLiteral("0")), QString());
  EXPECT_EQ(IO_GetIniString(file, QStringLiteral("frmBeam"), QString()), QString());
  EXPECT_EQ(IO_GetIniString(prog.path() + QStringLiteral("none.ini"), QStringLiteral("a"), QStringLiteral("b")),
            QString());
  // Long values come back cut to the buffer.
  EXPECT_TRUE(IO_PutIniString(file, QStringLiteral("x"), QStringLiteral("long"), QString(300, QLatin1Char('z'))));
  EXPECT_EQ(IO_GetIniString(file, QStringLiteral("x"), QStringLiteral("long")).size(), 255);
}

// Each colour key holds its palette index plus 1, so a swapped or skipped entry shows up as a
// wrong number. The keys do not follow the palette order throughout: key 93 holds 19 while key 88
// holds 20.
TEST(EnvData, PaletteAndFontFromThePlanDrawing) {
  ProgramFolder prog;
  prog.write("System.Ini", "[System]\n0=1\n1=2\n2=3\n3=4\n4=5\n5=6\n10=7\n15=8\n24=9\n33=10\n38=11\n"
                           "47=12\n56=13\n61=14\n70=15\n83=Noto Sans CJK JP\n84=16\n85=17\n86=18\n88=20\n93=19\n98=21\n");
  cad::CadDocument plan, elevation;
  ASSERT_TRUE(IO_ReadIniFile(plan));
  // Taken before the call to show that the plan serves only as the source and keeps its own
  // palette.
  const auto planPalette = plan.palette();
  EXPECT_TRUE(IO_SetEnvDataDocument(plan, elevation));
  for (int i = 0; i <= 20; ++i) EXPECT_EQ(elevation.ColorPallet(i), static_cast<uint32_t>(i + 1)) << i;
  // Entry 31 is a fixed grey that no key in this ini supplies.
  EXPECT_EQ(elevation.ColorPallet(31), 0x00C8C8C8u);
  EXPECT_EQ(elevation.TextFont(), QStringLiteral("Noto Sans CJK JP"));
  EXPECT_EQ(plan.palette(), planPalette);  // only the target changes
}

TEST(SystemIni, TheShippedFileIsCompleteAndItsPatternsHavePreviews) {
  const QString shipped = QStringLiteral(QDMX_SOURCE_DIR "/samples/program/");
  // Points the program folder at the shipped samples, so IO_ReadIniFile below reads the same file
  // that is loaded directly here.
  qdmx::test::EnvGuard env("QDMX_PROGRAM_DIR", shipped.toUtf8());
  IniDocument ini;
  ASSERT_TRUE(ini.load(shipped + QStringLiteral("System.Ini")));
  // Keys 0 to 99 must all be present; a missing one would otherwise go unnoticed, because the
  // reader fills in its default.
  for (int key = 0; key < 100; ++key)
    EXPECT_TRUE(ini.value(QStringLiteral("System"), QString::number(key)).has_value()) << key;
  cad::CadDocument doc;
  ASSERT_TRUE(IO_ReadIniFile(doc));
  SystemArea s(doc);
  EXPECT_EQ(s.lineStyle(VMP_SYSTEM_LINE_ROOM).nPlanWidth, 2);
  for (int off : {VMP_SYSTEM_HATCH_AREA, VMP_SYSTEM_HATCH_FLOOR, VMP_SYSTEM_HATCH_WALL, VMP_SYSTEM_HATCH_CEILING,
                  VMP_SYSTEM_HATCH_BEAM, VMP_SYSTEM_HATCH_WOODS}) {
    const QString name = s.hatchStyle(off).cName;
    // The hatch name doubles as the bitmap's file name, looked up without regard to case. A
    // picture that cannot be loaded gives an empty QImage of size 0 x 0, so the size check catches
    // a missing preview too.
    const QImage preview(resolveNoCase(shipped, QStringLiteral("bmp/") + name + QStringLiteral(".bmp")));
    EXPECT_EQ(preview.size(), QSize(32, 32)) << name.toStdString();
  }
  EXPECT_TRUE(IO_GetWheelUpDown());
}
