// Hatch pattern definitions and the pattern lines clipped to a hatch.

#include "cad/document/hatch_pattern.h"

#include "platform/ini_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace qdmx::cad;

namespace {

// Four line edges in corner order; the remainder by 4 leads the last edge back to the first
// corner, which closes the loop.
Loop squareLoop(double x0, double y0, double s) {
    const Pt p[4] = {{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}};
    Loop l;
    for (int i = 0; i < 4; ++i) {
        Edge e;
        e.line = {p[i].x, p[i].y, p[(i + 1) % 4].x, p[(i + 1) % 4].y};
        l.push_back(e);
    }
    return l;
}

double totalLength(const std::vector<LineGeom>& ls) {
    double sum = 0;
    for (const LineGeom& l : ls) sum += std::hypot(l.x2 - l.x1, l.y2 - l.y1);
    return sum;
}

}  // namespace

TEST(HatchPattern, LinesClippedToOutlineMinusIslands) {
    HatchGeom h;
    h.loops = {squareLoop(0, 0, 100), squareLoop(40, 40, 20)};
    h.refX = 5;  // pattern origin off the edges
    h.refY = 5;
    h.setting.scale = 1;
    HatchPattern horizontal{"横線", {HatchFamily{0, 0, 0, 0, 10, {}}}};
    const auto lines = hatchLines(h, horizontal);
    // Lines lie at y = 5, 15 and so on up to 95. Those at 45 and 55 cross the island from 40 to 60
    // and fall into two pieces each, so 10 + 2 = 12, and the length lost is 2 times 20.
    ASSERT_EQ(lines.size(), 12u) << "ten lines, two of them cut by the island";
    EXPECT_NEAR(totalLength(lines), 1000 - 40, 1e-9);
    for (const LineGeom& l : lines) EXPECT_NEAR(l.y1, l.y2, 1e-9);

    // turned by the hatch angle: the same area is covered by the same length
    h.setting.angle = 90;
    EXPECT_NEAR(totalLength(hatchLines(h, horizontal)), 960, 1e-6);

    // dashes: half of each line drawn
    h.setting.angle = 0;
    // A positive number draws and a negative one skips, so 960 / 2 = 480 remains.
    HatchPattern dashed{"破線", {HatchFamily{0, 0, 0, 0, 10, {5, -5}}}};
    EXPECT_NEAR(totalLength(hatchLines(h, dashed)), 480, 1e-6);

    // the scale spreads the lines; no scale, no lines
    h.setting.scale = 2;
    // The spacing becomes 20 while the origin stays at 5: lines at 5, 25, 45, 65 and 85, with the
    // one at 45 cut in two, make 6.
    EXPECT_EQ(hatchLines(h, horizontal).size(), 6u);
    h.setting.scale = 0;
    EXPECT_TRUE(hatchLines(h, horizontal).empty());
    h.setting.scale = 1;
    EXPECT_TRUE(hatchLines(h, builtinHatchPattern("なし")).empty());
    EXPECT_LE(hatchLines(h, horizontal, 3).size(), 3u) << "bounded output";
}

TEST(HatchPattern, DefinitionsFromThePatternFile) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("HATCH.INI");
    ASSERT_TRUE(qdmx::WritePrivateProfileString("ハッチングパターン名", "0", "タイル", ini));
    // A semicolon separates families, and within one the first number is the angle and the fifth
    // the spacing. The entry below has three numbers, too few for a family.
    ASSERT_TRUE(qdmx::WritePrivateProfileString(kHatchDefsSection, "タイル", "0,0,0,0,10;90,0,0,0,10", ini));
    ASSERT_TRUE(qdmx::WritePrivateProfileString(kHatchDefsSection, "壊れ", "45,0,0", ini));
    const HatchPattern p = hatchPattern(ini, "タイル");
    ASSERT_EQ(p.families.size(), 2u);
    EXPECT_EQ(p.families[1].angle, 90);
    EXPECT_EQ(hatchPattern(ini, "壊れ").families, builtinHatchPattern("壊れ").families)
        << "a malformed definition falls back to the built-in";
    EXPECT_EQ(hatchPattern(dir.filePath("missing.ini"), "なし").families.size(), 0u);
    std::vector<HatchFamily> fams;
    EXPECT_FALSE(parseHatchDefinition("0,0,0,0,0", fams)) << "zero spacing";
    EXPECT_FALSE(parseHatchDefinition("0,0,0,0,nan", fams));
    // Five numbers are the family itself and the four after them the dashes. Spaces and a dash of
    // length zero are accepted.
    EXPECT_TRUE(parseHatchDefinition("30, 1, 2, 3, 4, 5, -2, 0, -2", fams));
    EXPECT_EQ(fams[0].dashes.size(), 4u);
}
