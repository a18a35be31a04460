/*
 * Checks reading, writing, listing and deleting ini entries on files whose exact bytes the tests
 * lay down. The fixture gives each test its own temporary folder and one path in it; writeRaw and
 * writeText fill that file, the profile functions work on the path, and get or raw shows the
 * outcome as a decoded value or as bytes. Comparing bytes is what proves that an edit left the
 * rest of the file alone. IniDocument does the same work with an explicit load, changes in between
 * and a save.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/cp932.h"
#include "platform/ini_file.h"

using namespace qdmx;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  // Only the path is set here. A test that writes nothing first therefore starts with a missing
  // file.
  void SetUp() override { path_ = dir_.filePath(QStringLiteral("System.Ini")); }

  // Replaces the whole file. A failed ASSERT leaves only this helper, not the calling test. The
  // QFile closes on return, so the bytes are out before the function under test opens the path.
  void writeRaw(const QByteArray& bytes) {
    QFile f(path_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  void writeText(const QString& text) { writeRaw(cp932Bytes(text)); }
  QByteArray raw() const {
    QFile f(path_);
    // The marker tells a missing file from an empty one, which would both read as no bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // buf counts bytes including one that is not available for text, so the default of 256 gives at
  // most 255 bytes.
  QString get(const QString& s, const QString& k, const QString& def = QString(), int buf = 256) const {
    return GetPrivateProfileString(s, k, def, path_, buf);
  }

  QTemporaryDir dir_;
  QString path_;
};

}  // namespace

TEST_F(IniFileTest, ReadsLikeTheProfileFunctions) {
  writeText(QStringLiteral(
      "; master settings\r\n"
      "[System]\r\n"
      "0=16777215\r\n"
      "  82 =  ＭＳ　ゴシック  \r\n"
      "Quoted=\"  spaced  \"\r\n"
      "Single='x'\r\n"
      "Half=\"open\r\n"
      "Empty=\r\n"
      "NoEquals\r\n"
      ";20=commented\r\n"
      "  [ Wheel ]  \r\n"
      "UPDOWN=1\r\n"
      "[部屋名]\r\n"
      "洋室=12.5\r\n"
      "[SYSTEM]\r\n"
      "0=second section of the same name is never read\r\n"));
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
  } cases[] = {
      {u"System", u"0", u"16777215"},
      {u"system", u"0", u"16777215"},      // section without regard to case
      {u" SYSTEM ", u"82", u"ＭＳ　ゴシック"},  // blanks trimmed, ideographic space kept
      {u"System", u"QUOTED", u"  spaced  "},   // quotes dropped, inside kept
      {u"System", u"Single", u"x"},
      {u"System", u"Half", u"\"open"},        // one quote alone stays
      {u"System", u"Empty", u""},
      {u"System", u"NoEquals", u""},
      {u"System", u"20", u"dflt"},            // a comment is no key
      {u"Wheel", u"updown", u"1"},
      {u"部屋名", u"洋室", u"12.5"},           // Japanese section and key
      {u"System", u"Missing", u"dflt"},
      {u"Nowhere", u"0", u"dflt"},
  };
  // The default "dflt" tells a missing key from an empty one: "Empty=" and "NoEquals" give an
  // empty string, while "Missing" and the commented "20" give the default.
  for (const Case& c : cases)
    EXPECT_EQ(get(QString::fromUtf16(c.section), QString::fromUtf16(c.key), QStringLiteral("dflt")),
              QString::fromUtf16(c.expected))
        << QString::fromUtf16(c.section).toStdString() << "/" << QString::fromUtf16(c.key).toStdString();
}

TEST_F(IniFileTest, MissingFileGivesTheDefault) {
  EXPECT_EQ(get("System", "0", "def"), "def");
  EXPECT_EQ(get("System", "0", "def  "), "def") << "trailing blanks of the default go";
  EXPECT_EQ(GetPrivateProfileInt("System", "0", 7, path_), 7);
  EXPECT_FALSE(QFile::exists(path_)) << "reading never creates the file";
}

TEST_F(IniFileTest, ResultIsCutToTheBuffer) {
  const QString longAscii(300, QLatin1Char('a'));
  const QString japanese = QString(200, QChar(0x6D0B));  // 洋 x 200 = 400 bytes
  writeText("[S]\r\nA=" + longAscii + "\r\nJ=x" + japanese + "\r\n");
  EXPECT_EQ(get("S", "A"), QString(255, QLatin1Char('a')));
  // A buffer of 10 leaves room for 9 bytes.
  EXPECT_EQ(get("S", "A", QString(), 10), QString(9, QLatin1Char('a')));
  // 255 bytes: "x" and 127 double-byte characters; never half of one.
  EXPECT_EQ(get("S", "J"), "x" + QString(127, QChar(0x6D0B)));
  // A buffer of 1 has no room for text, so the result is empty although the key exists.
  EXPECT_EQ(get("S", "A", QString(), 1), QString());
  EXPECT_EQ(get("S", "missing", longAscii), QString(255, QLatin1Char('a'))) << "the default is cut too";
}

TEST_F(IniFileTest, IntegersReadTheLeadingNumber) {
  writeText("[S]\r\nA=42\r\nB=-7\r\nC=12abc\r\nD=abc\r\nE=\r\nF= +3 \r\n");
  EXPECT_EQ(GetPrivateProfileInt("S", "A", 1, path_), 42);
  EXPECT_EQ(GetPrivateProfileInt("S", "B", 1, path_), -7);
  EXPECT_EQ(GetPrivateProfileInt("S", "C", 1, path_), 12);
  // The key is there but has no leading digits, so the result is 0 and not the default of 1.
  EXPECT_EQ(GetPrivateProfileInt("S", "D", 1, path_), 0);
  // An empty value counts as no number at all and gives the default, unlike "abc" above.
  EXPECT_EQ(GetPrivateProfileInt("S", "E", 1, path_), 1);
  EXPECT_EQ(GetPrivateProfileInt("S", "F", 1, path_), 3);
  EXPECT_EQ(GetPrivateProfileInt("S", "G", 5, path_), 5);
}

TEST_F(IniFileTest, WriteChangesOnlyItsOwnLine) {
  // LF-only line, odd spacing, comments, blank lines: all must survive as bytes.
  const QByteArray before = cp932Bytes(QStringLiteral(
      "; keep me\r\n"
      "[System]\r\n"
      "0 = 1\r\n"
      "Odd   =  spacing  \n"
      "\r\n"
      "[Wheel]\r\n"
      "UPDOWN=0\r\n"));
  writeRaw(before);
  ASSERT_TRUE(WritePrivateProfileString("system", "0", "255", path_));
  QByteArray expected = before;
  // The expected bytes are made by editing a copy of the original, so any other change in the file
  // shows. The blanks around "=" go with the rewritten line: "0 = 1" becomes "0=255".
  expected.replace("0 = 1\r\n", "0=255\r\n");
  EXPECT_EQ(raw(), expected);

  // Missing key: after the last line of its section, before the blank line.
  ASSERT_TRUE(WritePrivateProfileString("SYSTEM", "94", "1", path_));
  // The line before ends in LF alone and keeps it; the new line gets CR LF. It goes before the
  // blank line, so that blank still parts the two sections.
  expected.replace("spacing  \n\r\n", "spacing  \n94=1\r\n\r\n");
  EXPECT_EQ(raw(), expected);

  // Missing section: at the end, with a Japanese name.
  ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("frmRoomData"), "0", QStringLiteral("洋室"), path_));
  ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("前回"), QStringLiteral("図面"), "A.VMP", path_));
  // Both new sections follow directly on the last line, in the order they were written, with no
  // blank line put between them.
  expected += cp932Bytes(QStringLiteral("[frmRoomData]\r\n0=洋室\r\n[前回]\r\n図面=A.VMP\r\n"));
  EXPECT_EQ(raw(), expected);
  EXPECT_EQ(get(QStringLiteral("前回"), QStringLiteral("図面")), "A.VMP");
  EXPECT_EQ(get("frmroomdata", "0"), QStringLiteral("洋室"));
}

TEST_F(IniFileTest, WriteKeepsTheKeysSpellingAndHandlesNoFinalLineEnd) {
  writeRaw("[Wheel]\r\nUpDown=0");
  // The key is found without regard to case but keeps the spelling of the file, UpDown, and the
  // rewritten line gains the line end it lacked.
  ASSERT_TRUE(WritePrivateProfileString("wheel", "UPDOWN", "1", path_));
  EXPECT_EQ(raw(), QByteArray("[Wheel]\r\nUpDown=1\r\n"));
  writeRaw("[Wheel]\r\nUpDown=0");
  // The unterminated last line must get its line end before the new key is added, or both would
  // run together as "UpDown=0Other=2".
  ASSERT_TRUE(WritePrivateProfileString("Wheel", "Other", "2", path_));
  EXPECT_EQ(raw(), QByteArray("[Wheel]\r\nUpDown=0\r\nOther=2\r\n"));
  writeRaw("[Wheel]");
  // The same holds for a section header at the end of the file, which would otherwise join up with
  // the new "[System]".
  ASSERT_TRUE(WritePrivateProfileString("System", "0", "1", path_));
  EXPECT_EQ(raw(), QByteArray("[Wheel]\r\n[System]\r\n0=1\r\n"));
}

TEST_F(IniFileTest, WriteCreatesAMissingFile) {
  ASSERT_TRUE(WritePrivateProfileString("System", "0", "1", path_));
  EXPECT_EQ(raw(), QByteArray("[System]\r\n0=1\r\n"));
  QString err;
  // The file is created when missing, but the folders above it are not.
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", dir_.filePath("no/folder/x.ini"), &err));
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", QString(), &err));
}

TEST_F(IniFileTest, WriteRefusesWhatWouldBreakTheFile) {
  const QByteArray before("[S]\r\nk=old\r\n");
  writeRaw(before);
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
  } cases[] = {
      {u"S", u"k", u"two\r\nlines"}, {u"S", u"a=b", u"v"}, {u"S]", u"k", u"v"},
      {u"", u"k", u"v"},             {u"S", u"", u"v"},     {u"S", u"k", u"€"},
      {u"S", u"[x", u"v"},
  };
  // Each case would read back wrongly or not at all: a line break would start a second line, "a=b"
  // would read as key "a", "S]" would end the header early, "[x" would look like a header, empty
  // names cannot be found again, and the euro sign has no CP932 form.
  for (const Case& c : cases) {
    QString err;
    EXPECT_FALSE(WritePrivateProfileString(QString::fromUtf16(c.section), QString::fromUtf16(c.key),
                                           QString::fromUtf16(c.value), path_, &err))
        << QString::fromUtf16(c.value).toStdString();
    EXPECT_FALSE(err.isEmpty());
  }
  // One comparison after the whole loop is enough, because none of the refused writes may have
  // touched the file.
  EXPECT_EQ(raw(), before);
}

TEST_F(IniFileTest, DeletesKeysAndSections) {
  writeRaw("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[C]\r\nw=4\r\n");
  // Names are matched without regard to case here too: "a" and "X" remove the x line of [A].
  ASSERT_TRUE(DeletePrivateProfileKey("a", "X", path_));
  EXPECT_EQ(raw(), QByteArray("[A]\r\ny=2\r\n[B]\r\nz=3\r\n[C]\r\nw=4\r\n"));
  // The header goes together with its keys, up to the next header.
  ASSERT_TRUE(DeletePrivateProfileSection("b", path_));
  EXPECT_EQ(raw(), QByteArray("[A]\r\ny=2\r\n[C]\r\nw=4\r\n"));
  // Deleting what is not there is a success and leaves the bytes as they were.
  ASSERT_TRUE(DeletePrivateProfileKey("nope", "x", path_));
  EXPECT_EQ(raw(), QByteArray("[A]\r\ny=2\r\n[C]\r\nw=4\r\n"));

  const QString missing = dir_.filePath("none.ini");
  EXPECT_TRUE(DeletePrivateProfileKey("A", "x", missing));
  EXPECT_FALSE(QFile::exists(missing)) << "deleting from no file creates none";
}

TEST_F(IniFileTest, ListsSectionsAndKeys) {
  writeText(QStringLiteral("[System]\r\n0=1\r\n1=2\r\n0=dup\r\n[部屋]\r\n[system]\r\n"));
  // A section or key that occurs again is listed once, at its first place and with its first
  // spelling, so "[system]" adds nothing to "System".
  EXPECT_EQ(GetPrivateProfileSectionNames(path_), QStringList({"System", QStringLiteral("部屋")}));
  EXPECT_EQ(GetPrivateProfileKeyNames("SYSTEM", path_), QStringList({"0", "1"}));
}

TEST_F(IniFileTest, DocumentReadsAndWritesManyKeysAtOnce) {
  writeRaw("[System]\r\n75=3\r\n");
  IniDocument doc;
  ASSERT_TRUE(doc.load(path_));
  EXPECT_EQ(doc.integer("System", "75", 2), 3);
  EXPECT_EQ(doc.integer("System", "76", 2), 2);
  // value() keeps a missing key apart from an empty one, where integer() falls back to the given
  // default.
  EXPECT_FALSE(doc.value("System", "76").has_value());
  // Each new key goes after the last line of the section, so the file holds 76, 77 and 78 in the
  // order of the calls.
  for (int k = 76; k <= 78; ++k) ASSERT_TRUE(doc.setValue("System", QString::number(k), "1"));
  ASSERT_TRUE(doc.save(path_));
  EXPECT_EQ(raw(), QByteArray("[System]\r\n75=3\r\n76=1\r\n77=1\r\n78=1\r\n"));
}

TEST_F(IniFileTest, NamesWithCp932LookAlikesReadBackWhatWasWritten) {
  // These characters are stored as their CP932 look-alikes; the same name
  // must find the line again, and a second write must not add another.
  const QString names[] = {QStringLiteral("〜"), QStringLiteral("A−B"), QStringLiteral("¥"),
                           QStringLiteral("—")};
  // The same name serves as section and as key, so both lookups are tried with each look-alike.
  for (const QString& name : names) {
    writeRaw("[S]\r\n");
    ASSERT_TRUE(WritePrivateProfileString(name, name, "1", path_));
    ASSERT_TRUE(WritePrivateProfileString(name, name, "2", path_));
    EXPECT_EQ(get(name, name), "2") << name.toStdString();
    // One key after two writes shows that the second write found the first line and did not add
    // its own.
    EXPECT_EQ(GetPrivateProfileKeyNames(name, path_).size(), 1) << name.toStdString();
    ASSERT_TRUE(DeletePrivateProfileSection(name, path_));
    // The section is found by the name as typed and removed whole, which brings back the starting
    // bytes.
    EXPECT_EQ(raw(), QByteArray("[S]\r\n")) << name.toStdString();
  }
}
