// The shared colour, line-type and width mappings of the exchange formats.
#include <gtest/gtest.h>

#include "cad/io/io_common.h"

namespace qdmx::cad::io {
namespace {

// Builds a palette whose entry 0 is the given background. Entries not set below stay white, so 5
// and 7 to 30 are equal and the lowest of them, 5, is the one expected as foreground on black.
Palette samplePalette(std::uint32_t backgroundBgr) {
  Palette p{};
  p.fill(0x00FFFFFF);
  p[0] = backgroundBgr;
  p[1] = 0x000000FF;   // red (0x00BBGGRR)
  p[2] = 0x0000FF00;   // green
  p[3] = 0x00FF0000;   // blue
  p[4] = 0x00000000;   // black
  p[5] = 0x00FFFFFF;   // white
  p[6] = 0x0000FFFF;   // yellow
  p[31] = 0x00C8C8C8;  // import grey
  return p;
}

TEST(IoCommon, AciTableKnownEntries) {
  EXPECT_EQ(aciToRgb(1), 0xFF0000u);
  EXPECT_EQ(aciToRgb(5), 0x0000FFu);
  EXPECT_EQ(aciToRgb(10), 0xFF0000u);
  EXPECT_EQ(aciToRgb(11), 0xFF7F7Fu);
  EXPECT_EQ(aciToRgb(21), 0xFF9F7Fu);
  EXPECT_EQ(aciToRgb(0), 0xFFFFFFu);  // BYBLOCK has no colour of its own
  // Compares colours rather than indexes, because ACI numbers share colours: 1 and 10 are both
  // 0xFF0000, so the way back from 10 may end at 1.
  for (int i = 1; i < 256; ++i) EXPECT_EQ(aciToRgb(rgbToAci(aciToRgb(i))), aciToRgb(i)) << i;
}

TEST(IoCommon, NearestPaletteColourNeverTheBackgroundOrInvisible) {
  const Palette dark = samplePalette(0x00000000);
  EXPECT_EQ(nearestPaletteIndex(0xFF0000, dark), 1);
  // The argument is RGB and the palette BGR. 0x0000F0 is nearly pure blue and must find entry 3;
  // without the byte swap it would look closest to entry 1.
  EXPECT_EQ(nearestPaletteIndex(0x0000F0, dark), 3);
  EXPECT_EQ(nearestPaletteIndex(0xFEFE10, dark), 6);
  // Black on a black background: entry 4 is invisible, 0 is never chosen.
  int idx = nearestPaletteIndex(0x000000, dark);
  EXPECT_NE(idx, 0);
  EXPECT_NE(idx, 4);
  EXPECT_EQ(foregroundPaletteIndex(dark), 5);
  const Palette light = samplePalette(0x00FFFFFF);
  EXPECT_EQ(foregroundPaletteIndex(light), 4);
  EXPECT_NE(nearestPaletteIndex(0xFFFFFF, light), 5);
  // With all entries equal to the background nothing is visible, and the result falls back to 1,
  // still not to 0.
  Palette allBackground{};
  EXPECT_EQ(nearestPaletteIndex(0x123456, allBackground), 1);
}

TEST(IoCommon, LineKindsFromNamesAndPatterns) {
  // The named rows have no pattern, so the name alone decides; the MYTYPE rows turn that round. In
  // a pattern a positive length is a dash, a negative one a gap and 0 a dot: {5, -1, 0, -1} has
  // one dash and one dot, and a second 0 makes it dash-dot-dot.
  struct Case {
    const char* name;
    std::vector<double> pattern;
    int kind;
  } cases[] = {
      {"CONTINUOUS", {}, kLineSolid},     {"Continuous", {}, kLineSolid},
      {"DASHED", {}, kLineDashed},        {"HIDDEN2", {}, kLineDashed},
      {"DOT", {}, kLineDotted},           {"CENTER", {}, kLineDashDot},
      {"DASHDOT", {}, kLineDashDot},      {"PHANTOM", {}, kLineDashDotDot},
      {"破線", {}, kLineDashed},          {"一点鎖線", {}, kLineDashDot},
      {"二点鎖線", {}, kLineDashDotDot},  {"点線", {}, kLineDotted},
      {"MYTYPE", {5, -2}, kLineDashed},   {"MYTYPE", {0, -2}, kLineDotted},
      {"MYTYPE", {5, -1, 0, -1}, kLineDashDot}, {"MYTYPE", {5, -1, 0, -1, 0, -1}, kLineDashDotDot},
      {"MYTYPE", {}, kLineSolid},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lineKindFor(QString::fromUtf8(c.name), c.pattern), c.kind) << c.name;
}

TEST(IoCommon, WidthsAndLayerMap) {
  EXPECT_EQ(widthNoFromMm(-1), 0);
  // Width numbers are tenths of a millimetre, so 0.25 mm is 2.5 and rounds up to 3. 5 mm would be
  // 50 and is capped; a negative width gives 0.
  EXPECT_EQ(widthNoFromMm(0.25), 3);
  EXPECT_EQ(widthNoFromMm(5), kMaxWidthNo);
  EXPECT_DOUBLE_EQ(widthMmFromNo(5), 0.5);
  LayerMap m;
  // "A" finds its own target although "*" would match it too; "B" has no entry and falls to the
  // wildcard.
  m.source = {QStringLiteral("A"), QStringLiteral("*")};
  m.target = {QStringLiteral("X"), QStringLiteral("Read")};
  QString t;
  ASSERT_TRUE(m.lookup(QStringLiteral("A"), &t));
  EXPECT_EQ(t, QStringLiteral("X"));
  ASSERT_TRUE(m.lookup(QStringLiteral("B"), &t));
  EXPECT_EQ(t, QStringLiteral("Read"));
  // Without a wildcard an unlisted name has no target, and lookup says so by returning false.
  LayerMap exact;
  exact.source = exact.target = {QStringLiteral("Room")};
  EXPECT_FALSE(exact.lookup(QStringLiteral("Area"), &t));
}

TEST(IoCommon, Cp932WithFallback) {
  EXPECT_EQ(decodeCp932("\x8B\x8F\x8A\xD4"), QStringLiteral("居間"));
  // The literal is split before "A" because a hex escape takes as many hex digits as follow: \xD4A
  // would be read as one character.
  EXPECT_EQ(encodeCp932(QStringLiteral("居間A")), QByteArray("\x8B\x8F\x8A\xD4" "A"));
  // The fallback receives the code point of a character CP932 lacks and appends its own bytes;
  // U+00E9 becomes <e9>, while a and b are encoded as usual.
  QByteArray withFallback = encodeCp932(QStringLiteral("a\u00E9b"), [](char32_t c, QByteArray& out) {
    out.append("<" + QByteArray::number(static_cast<unsigned>(c), 16) + ">");
  });
  EXPECT_EQ(withFallback, QByteArray("a<e9>b"));
}

}  // namespace
}  // namespace qdmx::cad::io
