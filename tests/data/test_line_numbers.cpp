// Order numbers of outline elements, loop detection and the user-area copy.
#include <gtest/gtest.h>

#include "data/io_records.h"
#include "data_fixture.h"
#include "platform/trace.h"

using namespace qdmx;

namespace {

// Lines through the points in turn; each entry of `pts` starts a new line at
// the previous end unless it is a jump (nullopt).
std::vector<int32_t> polyline(cad::CadDocument& doc, const std::vector<std::pair<double, double>>& pts) {
  std::vector<int32_t> out;
  for (size_t i = 0; i + 1 < pts.size(); ++i)
    out.push_back(doc.AddLine(pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second));
  return out;
}

std::vector<int32_t> rect(cad::CadDocument& doc, double x, double y, double w, double h) {
  return polyline(doc, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}});
}

std::vector<int> numbers(const cad::CadDocument& doc, const std::vector<int32_t>& elms) {
  std::vector<int> n;
  for (int32_t e : elms) n.push_back(doc.GetElmUserAreaInt(e, 0));
  return n;
}

}  // namespace

TEST(LineNumbers, SingleOutline) {
  cad::CadDocument doc;
  const auto elms = rect(doc, 0, 0, 1000, 500);
  ASSERT_TRUE(IO_SetLineElmData(doc, elms, 4));
  EXPECT_EQ(numbers(doc, elms), (std::vector<int>{1, 2, 3, 4}));
}

TEST(LineNumbers, TwoRectanglesInOneSequence) {
  cad::CadDocument doc;
  auto elms = rect(doc, 0, 0, 1000, 500);
  const auto second = rect(doc, 2000, 0, 300, 300);
  elms.insert(elms.end(), second.begin(), second.end());
  std::vector<int> lengths;
  int loops = -1;
  ASSERT_TRUE(IO_SetLineElmDataAry(doc, elms, 8, lengths, loops));
  EXPECT_EQ(numbers(doc, elms), (std::vector<int>{1, 2, 3, 4, 101, 102, 103, 104}));
  EXPECT_EQ(lengths, (std::vector<int>{4, 4}));
  EXPECT_EQ(loops, 2);
}

TEST(LineNumbers, ClosingGap) {
  struct Case {
    double gap;  // the last segment ends this far (dx) from the first start
    int loops;
  };
  for (const Case c : {Case{0.9, 1}, Case{1.0, 0}, Case{0.0, 1}}) {
    cad::CadDocument doc;
    const auto elms = polyline(doc, {{0, 0}, {1000, 0}, {1000, 1000}, {c.gap, 0.0}});
    std::vector<int> lengths;
    int loops = -1;
    ASSERT_TRUE(IO_SetLineElmDataAry(doc, elms, 3, lengths, loops));
    EXPECT_EQ(loops, c.loops) << c.gap;
    EXPECT_EQ(numbers(doc, elms), (std::vector<int>{1, 2, 3})) << c.gap;
    if (c.loops == 1) {
      EXPECT_EQ(lengths, std::vector<int>{3});
    }
  }
}

TEST(LineNumbers, ASegmentClosesOnceAndTheNextStartsALoop) {
  cad::CadDocument doc;
  // The third segment runs back along the first: both its ends lie on the
  // first segment's ends.
  std::vector<int32_t> elms;
  elms.push_back(doc.AddLine(0, 0, 1000, 0));
  elms.push_back(doc.AddLine(1000, 0, 500, 0.5));
  elms.push_back(doc.AddLine(1000, 0.2, 0.2, 0));
  const auto more = polyline(doc, {{5000, 0}, {6000, 0}, {6000, 800}, {5000, 0}, {4000, 0}});
  elms.insert(elms.end(), more.begin(), more.end());
  std::vector<int> lengths;
  int loops = 0;
  ASSERT_TRUE(IO_SetLineElmDataAry(doc, elms, static_cast<int>(elms.size()), lengths, loops));
  // The last element is left in an unclosed loop that is not counted.
  EXPECT_EQ(numbers(doc, elms), (std::vector<int>{1, 2, 3, 101, 102, 103, 201}));
  EXPECT_EQ(lengths, (std::vector<int>{3, 3}));
  EXPECT_EQ(loops, 2);
}

TEST(LineNumbers, ArcsCloseLoopsToo) {
  cad::CadDocument doc;
  std::vector<int32_t> elms;
  elms.push_back(doc.AddLine(-1000, 0, 1000, 0));
  elms.push_back(doc.AddLine(1000, 0, 1000, 1000));
  elms.push_back(doc.AddArc2(0, 1000, 1000, 0, 180));   // from (1000, 1000) to (-1000, 1000)
  elms.push_back(doc.AddLine(-1000, 1000, -1000, 0));
  std::vector<int> lengths;
  int loops = 0;
  ASSERT_TRUE(IO_SetLineElmDataAry(doc, elms, 4, lengths, loops));
  EXPECT_EQ(lengths, std::vector<int>{4});
}

TEST(LineNumbers, KnownLoopsAndBadEntries) {
  cad::CadDocument doc;
  auto elms = rect(doc, 0, 0, 10, 10);
  const auto tri = polyline(doc, {{20, 0}, {30, 0}, {25, 5}, {20, 0}});
  elms.insert(elms.end(), tri.begin(), tri.end());
  ASSERT_TRUE(IO_SetLineElmDataRectAry(doc, elms, {4, 3}, 2));
  EXPECT_EQ(numbers(doc, elms), (std::vector<int>{1, 2, 3, 4, 101, 102, 103}));

  // The numbering stops at the first bad entry; those before keep their numbers.
  cad::CadDocument d2;
  auto bad = rect(d2, 0, 0, 10, 10);
  bad[2] = 0;
  TraceCapture trace;
  EXPECT_FALSE(IO_SetLineElmData(d2, bad, 4));
  EXPECT_TRUE(trace.contains({"IO_SetLineElmData", "nElm(2)", "ArgFail"}));
  EXPECT_EQ(d2.GetElmUserAreaInt(bad[0], 0), 1);
  EXPECT_EQ(d2.GetElmUserAreaInt(bad[1], 0), 2);
  EXPECT_EQ(d2.GetElmUserAreaSize(bad[3]), 0);
  bad[2] = 777;
  std::vector<int> lengths;
  int loops = 0;
  EXPECT_FALSE(IO_SetLineElmDataAry(d2, bad, 4, lengths, loops));
  EXPECT_TRUE(trace.contains({"IO_SetLineElmDataAry", "elmArea", "Is Nothing"}));
  // A count beyond the list is a bad entry, not a read past it.
  EXPECT_FALSE(IO_SetLineElmDataRectAry(d2, {bad[0]}, {4}, 1));
  EXPECT_TRUE(trace.contains({"IO_SetLineElmDataRectAry", "nElm(1)", "ArgFail"}));
}

TEST(CopyUserData, WordsAcrossViews) {
  struct Case {
    int size;
    int words;
  };
  for (const Case c : {Case{3176, 1588}, Case{7, 4}, Case{0, 0}}) {
    cad::CadDocument plan, elevation;
    const int32_t src = plan.AddLine(0, 0, 1, 1);
    const int32_t dst = elevation.AddLine(0, 0, 1, 1);
    if (c.size % 2) {
      plan.SetElmUserAreaStr(src, 0, QString(c.size - 1, QLatin1Char('a')));  // and its terminator
    } else {
      for (int i = 0; i < c.size; i += 2) plan.SetElmUserAreaInt(src, i, static_cast<int16_t>(i & 0x7FFF));
    }
    ASSERT_EQ(plan.GetElmUserAreaSize(src), c.size);
    const QByteArray target(4000, '\x55');
    for (int i = 0; i < 4000; i += 2) elevation.SetElmUserAreaInt(dst, i, 0x5555);
    ASSERT_TRUE(IO_CopyUserData(plan, elevation, src, dst));
    const QByteArray srcBytes = plan.record(src)->userArea;
    const QByteArray dstBytes = elevation.record(dst)->userArea;
    EXPECT_EQ(dstBytes.left(c.size), srcBytes) << c.size;
    // An odd size copies its last byte's word, padded with 0.
    if (c.size % 2) {
      EXPECT_EQ(dstBytes[c.size], '\0');
    }
    EXPECT_EQ(dstBytes.mid(2 * c.words), target.mid(2 * c.words)) << c.size;
  }
  cad::CadDocument a;
  const int32_t e = a.AddLine(0, 0, 1, 1);
  TraceCapture trace;
  EXPECT_FALSE(IO_CopyUserData(a, a, 0, e));
  EXPECT_FALSE(IO_CopyUserData(a, a, e, 0));
  EXPECT_FALSE(IO_CopyUserData(a, a, 99, e));
  EXPECT_FALSE(IO_CopyUserData(a, a, e, 99));
  EXPECT_TRUE(trace.contains({"IO_CopyUserData", "nElmOrg", "ArgFail"}));
  EXPECT_TRUE(trace.contains({"IO_CopyUserData", "nElmCopy", "ArgFail"}));
  EXPECT_TRUE(trace.contains({"IO_CopyUserData", "elmOrg", "Is Nothing"}));
  EXPECT_TRUE(trace.contains({"IO_CopyUserData", "elmCopy", "Is Nothing"}));
}
