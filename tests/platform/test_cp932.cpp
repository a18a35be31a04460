/*
 * Checks the CP932 helpers in both directions, from QString to bytes and back, and the text-file
 * functions built on them. Expected bytes are spelled out as hex, so a mistake made alike in
 * encoder and decoder would still show. Later cases lean on the encoder instead: lengths and cuts
 * are compared with what toCp932 and cp932Bytes give. The file tests compare raw bytes first and
 * only then read the lines back through the matching reader.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/cp932.h"

using namespace qdmx;

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

}  // namespace

TEST(Cp932, EncodesTheCharactersTheFilesUse) {
  struct Case {
    const char16_t* text;
    const char* bytes;
  } cases[] = {
      {u"A1.5", "41312e35"},
      {u"㎡", "8775"},
      {u"①", "8740"},
      {u"ｱ", "b1"},          // half-width katakana: one byte
      {u"髙", "fbfc"},       // IBM extension
      {u"仕上", "8e648fe3"},
      // Pre-mapped characters typed on Linux land on the CP932 forms.
      {u"〜", "8160"},
      {u"～", "8160"},
      {u"−", "817c"},
      {u"‖", "8161"},
      {u"¢£¬", "81918192 81ca"},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    QByteArray out;
    QString bad;
    ASSERT_TRUE(toCp932(text, &out, &bad)) << text.toStdString() << " bad: " << bad.toStdString();
    // The blank in "81918192 81ca" only groups the digits. toHex() puts none in, so it is taken
    // out before comparing.
    EXPECT_EQ(out.toHex(), QByteArray(c.bytes).replace(' ', "")) << text.toStdString();
    EXPECT_TRUE(bad.isEmpty());
  }
}

TEST(Cp932, RoundTripsJapaneseText) {
  const QString text = QStringLiteral("１階 洋室①　床面積 12.5㎡ ＭＳ　ゴシック ｶﾀｶﾅ 髙﨑 ～");
  QByteArray bytes;
  ASSERT_TRUE(toCp932(text, &bytes));
  EXPECT_EQ(fromCp932(bytes), text);
  // WAVE DASH comes back as the FULLWIDTH TILDE that CP932 stands for.
  EXPECT_EQ(fromCp932(cp932Bytes(QStringLiteral("1〜3"))), QStringLiteral("1～3"));
}

TEST(Cp932, RefusesCharactersItLacksAndNamesThem) {
  // Starts with content, so the check below proves that a refused text clears the output and does
  // not merely leave it alone.
  QByteArray out = "stale";
  QString bad;
  EXPECT_FALSE(toCp932(QStringLiteral("床€1😀2€"), &out, &bad));
  EXPECT_TRUE(out.isEmpty()) << "no bytes may be written for a text CP932 cannot hold";
  // The euro sign stands twice in the text but is named once, and the emoji is named whole
  // although QString holds it as two code units.
  EXPECT_EQ(bad, QStringLiteral("€😀"));

  bool ok = true;
  EXPECT_TRUE(cp932Bytes(QStringLiteral("a€"), &ok).isEmpty());
  EXPECT_FALSE(ok);
  EXPECT_FALSE(isCp932Encodable(QStringLiteral("한")));
  EXPECT_TRUE(isCp932Encodable(QStringLiteral("部屋")));
}

TEST(Cp932, DecodingToleratesBrokenBytes) {
  // Lone lead byte in the middle, a bad trail byte, a truncated last character.
  EXPECT_EQ(fromCp932(hex("41") + hex("81") + "\n" + hex("8e64") + hex("88")),
            QStringLiteral("A\uFFFD\n仕\uFFFD"));
  // Empty input gives an empty string, not a replacement character.
  EXPECT_EQ(fromCp932(QByteArray()), QString());
}

TEST(Cp932, ByteLengthAndCutOnCharacterBoundary) {
  EXPECT_EQ(cp932Length(QStringLiteral("abc")), 3);
  EXPECT_EQ(cp932Length(QStringLiteral("洋室A")), 5);
  EXPECT_EQ(cp932Length(QStringLiteral("ｱｲ")), 2);
  EXPECT_EQ(cp932Length(QStringLiteral("〜")), 2);
  // every character of the BMP measures as many bytes as the encoder makes
  // of it (2 for those it cannot encode)
  for (char32_t u = 0x80; u < 0x10000; ++u) {
    // Surrogates are halves of characters and have no meaning alone, so they are left out.
    if (u >= 0xD800 && u < 0xE000) continue;
    const QString c = QString::fromUcs4(&u, 1);
    QByteArray b;
    const int expected = toCp932(c, &b) ? static_cast<int>(b.size()) : 2;
    ASSERT_EQ(cp932Length(c), expected) << std::hex << static_cast<unsigned>(u);
  }

  struct Case {
    const char16_t* text;
    int maxBytes;
    const char16_t* expected;
  } cases[] = {
      {u"洋室A", 5, u"洋室A"}, {u"洋室A", 4, u"洋室"}, {u"洋室A", 3, u"洋"},
      {u"A洋室", 2, u"A"},      {u"ｱ洋", 2, u"ｱ"},     {u"abc", 0, u""},
      {u"😀a", 2, u"😀"},
  };
  // A cut may fall short of the limit but never splits a character: "洋室A" is 2 + 2 + 1 bytes, so a
  // limit of 3 leaves only 洋. The emoji counts as 2 and keeps both of its code units.
  for (const Case& c : cases)
    EXPECT_EQ(cp932Left(QString::fromUtf16(c.text), c.maxBytes), QString::fromUtf16(c.expected))
        << c.maxBytes;

  const QByteArray bytes = cp932Bytes(QStringLiteral("A洋室"));
  // The bytes are 1 + 2 + 2 long. A limit of 4 falls inside 室 and leaves 3 bytes; a limit of 2
  // falls inside 洋 and leaves 1.
  EXPECT_EQ(cp932LeftBytes(bytes, 4), cp932Bytes(QStringLiteral("A洋")));
  EXPECT_EQ(cp932LeftBytes(bytes, 2), QByteArray("A"));
}

TEST(Cp932, TextFilesUseCrLfAndReadAnyLineEnd) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("階情報.CSV"));
  ASSERT_TRUE(writeCp932Lines(path, {QStringLiteral("1階,3000"), QStringLiteral("2階,2800")}));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), cp932Bytes(QStringLiteral("1階,3000\r\n2階,2800\r\n")));
  f.close();

  QStringList lines;
  ASSERT_TRUE(readCp932Lines(path, &lines));
  EXPECT_EQ(lines, QStringList({QStringLiteral("1階,3000"), QStringLiteral("2階,2800")}));

  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // LF and CR LF are mixed, and the last line has no line end but must still be returned.
  f.write("a\nb\r\nc");
  f.close();
  ASSERT_TRUE(readCp932Lines(path, &lines));
  EXPECT_EQ(lines, QStringList({"a", "b", "c"}));

  QString err;
  EXPECT_FALSE(readCp932Lines(dir.filePath("missing.txt"), &lines, &err));
  EXPECT_FALSE(err.isEmpty());
}

TEST(Cp932, WritingAnUnstorableLineLeavesTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("CalcFile.txt"));
  ASSERT_TRUE(writeCp932Lines(path, {QStringLiteral("old")}));
  QString err;
  // The first line could be stored, but it must not reach the file when a later one cannot.
  EXPECT_FALSE(writeCp932Lines(path, {QStringLiteral("new"), QStringLiteral("€")}, &err));
  EXPECT_TRUE(err.contains(QStringLiteral("€")));
  QString text;
  ASSERT_TRUE(readCp932Text(path, &text));
  EXPECT_EQ(text, QStringLiteral("old\r\n"));
}
