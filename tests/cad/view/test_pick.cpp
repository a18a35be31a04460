// Picks: nearest first, the aperture, masks, layer flags, windows.

#include "view_fixture.h"

#include <algorithm>
#include <random>

namespace qdmx::cad::testing {
namespace {

class PickTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        ctl.SetPickSize(10);  // 10 px = 10 mm here: within 5 mm of the point
    }
    std::vector<int32_t> picked() { return ctl.SelectElements().numbers(); }
};

TEST_F(PickTest, PointPickOrdersByDistanceWithinTheAperture) {
    const int32_t far = ctl.AddLine(0, 54, 200, 54);
    const int32_t nearer = ctl.AddLine(0, 51, 200, 51);
    ctl.AddLine(0, 58, 200, 58);  // 8 mm away: outside
    EXPECT_EQ(ctl.Select(false, 100, 50, 100, 50), 2);
    EXPECT_EQ(picked(), (std::vector<int32_t>{nearer, far}));
    ctl.SetPickSize(4);
    EXPECT_EQ(ctl.Select(false, 100, 50, 100, 50), 1);
    EXPECT_EQ(ctl.Select(false, 100, 40, 100, 40), 0);  // an empty pick empties the selection
    EXPECT_TRUE(picked().empty());
}

TEST_F(PickTest, ApertureScalesWithTheZoom) {
    ctl.AddLine(0, 54, 200, 54);
    ctl.SetViewArea(0, 0, 2000, 1000);  // 10 mm a pixel: 5 px = 50 mm
    EXPECT_EQ(ctl.Select(false, 100, 10, 100, 10), 1);
    ctl.SetViewArea(0, 0, 20, 10);  // 0.1 mm a pixel
    EXPECT_EQ(ctl.Select(false, 100, 53, 100, 53), 0);
}

TEST_F(PickTest, LayerFlagsVisibilityMaskAndGroupElements) {
    const int32_t a = ctl.AddLine(0, 50, 200, 50);
    ctl.SetLayerNoInfo(1, "L1", true, true, true);
    const int32_t b = ctl.AddLine(0, 51, 200, 51);
    ctl.SetColorPallet(9, kRed);
    ctl.SetLineColor(9);
    ctl.SetLayerNoInfo(0, "L0", true, true, true);
    const int32_t c = ctl.AddLine(0, 52, 200, 52);
    ctl.SetCurrentGroup("G");  // its group element has nothing to pick
    ctl.SetCurrentGroup("");
    EXPECT_EQ(ctl.Select(false, 100, 50, 100, 50), 3);
    ctl.SetLayerNoInfo(1, "L1", false, true, false);  // shown, not pickable
    EXPECT_EQ(ctl.Select(false, 100, 50, 100, 50), 2);
    ctl.SetVisible(a, false);
    EXPECT_EQ(picked().size(), 2u);
    EXPECT_EQ(ctl.Select(false, 100, 50, 100, 50), 1);
    EXPECT_EQ(picked()[0], c);
    ctl.SetVisible(a, true);
    ctl.ClearElementMask();
    ctl.SetElementMask(3, 1, 9);
    EXPECT_EQ(ctl.MaskedSelect(false, 100, 50, 100, 50), 1);
    EXPECT_EQ(picked()[0], c);
    ctl.SetElementMask(2, 1, 1);  // and on layer 1: nothing passes both
    EXPECT_EQ(ctl.MaskedSelect(false, 100, 50, 100, 50), 0);
    ctl.SetLayerNoInfo(1, "L1", false, true, true);
    ctl.ClearElementMask();
    ctl.SetElementMask(2, 1, 1);
    EXPECT_EQ(ctl.MaskedSelect(false, 100, 50, 100, 50), 1);
    EXPECT_EQ(picked()[0], b);
}

TEST_F(PickTest, WindowPicksInsideCrossingAndTouchingAndZeroWidth) {
    const int32_t inside = ctl.AddLine(40, 40, 60, 60);
    const int32_t crossing = ctl.AddLine(0, 50, 200, 50);
    const int32_t touching = ctl.AddLine(70, 30, 90, 30);  // its end on the window's edge
    ctl.AddLine(150, 90, 190, 90);
    EXPECT_EQ(ctl.Select(false, 30, 30, 70, 70), 3);
    EXPECT_EQ(picked(), (std::vector<int32_t>{inside, crossing, touching}));
    // a probe line of zero width, 200,000 mm long
    EXPECT_EQ(ctl.Select(false, 100, -100000, 100, 100000), 1);
    EXPECT_EQ(picked()[0], crossing);
}

TEST_F(PickTest, TextsPaintsAndArcsArePickedByTheirShape) {
    ctl.SetTextHeightD(10);
    ctl.SetTextWidthD(10);
    ctl.SetTextPosition(0);
    const int32_t text = ctl.AddString(1, 20, 20, "ABCD");  // box 20 x 10
    const int32_t paint = ctl.AddPaintPoly(5, {100, 150, 150, 100, 100}, {20, 20, 60, 60, 20}, kWhite);
    const int32_t arc = ctl.AddArc2(60, 80, 10, 0, 180);
    EXPECT_EQ(ctl.Select(false, 35, 25, 35, 25), 1);
    EXPECT_EQ(picked()[0], text);
    EXPECT_EQ(ctl.Select(false, 125, 40, 125, 40), 1);  // inside the paint
    EXPECT_EQ(picked()[0], paint);
    EXPECT_EQ(ctl.Select(false, 60, 91, 60, 91), 1);
    EXPECT_EQ(picked()[0], arc);
    EXPECT_EQ(ctl.Select(false, 60, 69, 60, 69), 0);  // the open lower half
}

TEST_F(PickTest, CandidatesLeaveTheSelectionAndGroupItemsNarrow) {
    ctl.SetCurrentGroup("R1");
    const int32_t a = ctl.AddLine(0, 50, 200, 50);
    ctl.SetCurrentGroup("R2");
    const int32_t b = ctl.AddLine(0, 51, 200, 51);
    ctl.SetCurrentGroup("");
    ASSERT_EQ(ctl.Select(false, 100, 50, 100, 50), 2);
    EXPECT_EQ(ctl.SelectElements().GroupItems("R2").Count(), 1);
    EXPECT_EQ(ctl.SelectElements().GroupItems("R2").ElmNo(0), b);
    EXPECT_EQ(ctl.SelectElements().GroupItems("none").Count(), 0);
    ctl.AddCandidate(a);
    EXPECT_TRUE(ctl.isCandidate(a));
    EXPECT_EQ(picked(), (std::vector<int32_t>{b}));
    ctl.AddSelect(a);
    EXPECT_FALSE(ctl.isCandidate(a));
    ctl.AddCandidate(b);
    ctl.ClearSelect();
    EXPECT_FALSE(ctl.isCandidate(b));
    EXPECT_TRUE(picked().empty());
}

TEST_F(PickTest, SnapOffersEndsAndIntersectionsButNoMidpoints) {
    ctl.AddLine(20, 20, 120, 20);
    ctl.AddLine(60, 0, 60, 90);
    double sx, sy;
    EXPECT_TRUE(ctl.GetSnapPoint(true, 22, 21, sx, sy));
    EXPECT_DOUBLE_EQ(sx, 20);
    EXPECT_DOUBLE_EQ(sy, 20);
    EXPECT_TRUE(ctl.GetSnapPoint(true, 61, 22, sx, sy));
    EXPECT_NEAR(sx, 60, 1e-9);
    EXPECT_NEAR(sy, 20, 1e-9);
    // near the middle of a line, with the aperture: the click comes back
    EXPECT_FALSE(ctl.GetSnapPoint(true, 90, 21, sx, sy));
    EXPECT_DOUBLE_EQ(sx, 90);
    EXPECT_DOUBLE_EQ(sy, 21);
    // without it: the nearest characteristic point, however far
    EXPECT_TRUE(ctl.GetSnapPoint(false, 90, 21, sx, sy));
    EXPECT_DOUBLE_EQ(sx, 120);
    EXPECT_DOUBLE_EQ(sy, 20);
    CadControl empty;
    EXPECT_FALSE(empty.GetSnapPoint(false, 5, 6, sx, sy));
    EXPECT_DOUBLE_EQ(sx, 5);
}

// The index follows every way the drawing changes: edits, undo and redo,
// loads that replace everything, and Clear.
TEST_F(PickTest, IndexFollowsUndoLoadsAndClear) {
    const int32_t a = ctl.AddLine(0, 50, 200, 50);
    ctl.BeginCmd();
    ASSERT_TRUE(ctl.EditMove(1, {a}, 0, 0, 0, 1, false, 0, 30));  // renumbered, now at y = 80
    ctl.BeginCmd();
    EXPECT_EQ(ctl.Select(false, 100, 50, 100, 50), 0);
    EXPECT_EQ(ctl.Select(false, 100, 80, 100, 80), 1);
    ASSERT_TRUE(ctl.Undo());
    EXPECT_EQ(ctl.Select(false, 100, 50, 100, 50), 1);
    EXPECT_EQ(ctl.Select(false, 100, 80, 100, 80), 0);
    ASSERT_TRUE(ctl.Redo());
    EXPECT_EQ(ctl.Select(false, 100, 80, 100, 80), 1);

    CadDocument other;
    for (int i = 0; i < 4; ++i) other.SetLayerNoInfo(i, QStringLiteral("L%1").arg(i), i == 0, true, true);
    other.SetColorPallet(0, kBlack);  // a load brings its own palette
    other.SetColorPallet(5, kRed);
    other.SetLineColor(5);
    other.AddLine(0, 20, 200, 20);
    ctl.replaceContent(other);  // as a load does
    EXPECT_EQ(ctl.Select(false, 100, 80, 100, 80), 0);
    EXPECT_EQ(ctl.Select(false, 100, 20, 100, 20), 1);
    ctl.ClearSelect();
    const QImage img = shot();
    EXPECT_TRUE(near(img, 100, 20, kRgbBlack, 0));  // the old line at y = 80 is gone
    EXPECT_TRUE(near(img, 100, 80, kRgbRed));
    ctl.Clear();
    EXPECT_EQ(ctl.Select(false, 100, 20, 100, 20), 0);
    EXPECT_EQ(ctl.renderIndex().size(), 0u);
}

// A load indexes everything at once; that must give the same extents as
// indexing the same elements one by one, groups and never-drawn elements
// left out, zero-size points kept. After a Clear the next load fills it again.
TEST(RenderIndexRebuild, LoadMatchesOneByOneAndRefillsAfterClear) {
    auto fill = [](CadDocument& d) {
        d.SetCurrentGroup(QStringLiteral("G"));  // a group element, never drawn
        d.AddLine(0, 0, 100, 40);
        d.AddPoint(30, 30);  // drawn, though its box has no size
        d.AddString(1, 50, 60, QStringLiteral("ABC"));  // widened for its frame
        d.AddLenDim(0, 2, {0, 100}, {0, 0}, 2, {0, 100}, {-10, -10}, QStringLiteral("100"));
        d.AddArc2(200, 200, 25, 0, 90);
    };
    CadControl oneByOne;
    fill(oneByOne);
    CadControl loaded;
    for (int round = 0; round < 2; ++round) {
        CadDocument src;
        src.numberAfter(loaded);
        fill(src);
        loaded.replaceContent(src);
        ASSERT_EQ(loaded.elementCount(), oneByOne.elementCount());
        EXPECT_EQ(loaded.renderIndex().size(), oneByOne.renderIndex().size());
        EXPECT_LT(loaded.renderIndex().size(), size_t(loaded.elementCount()));  // the group is left out
        std::vector<int32_t> a, b;
        loaded.forEachRecord([&](const ElementRecord& r) { a.push_back(r.elmNo); });
        oneByOne.forEachRecord([&](const ElementRecord& r) { b.push_back(r.elmNo); });
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            const auto got = loaded.renderIndex().extent(a[i]);
            const auto want = oneByOne.renderIndex().extent(b[i]);
            ASSERT_EQ(got.has_value(), want.has_value()) << i;
            if (got) {
                EXPECT_EQ(*got, *want) << i;
            }
        }
        EXPECT_EQ(loaded.renderIndex().bounds(), oneByOne.renderIndex().bounds());
        EXPECT_EQ(loaded.renderIndex().query(QRectF(25, 25, 10, 10)).size(),
                  oneByOne.renderIndex().query(QRectF(25, 25, 10, 10)).size());
        loaded.Clear();
        EXPECT_EQ(loaded.renderIndex().size(), 0u);
        EXPECT_FALSE(loaded.renderIndex().bounds().has_value());
        EXPECT_TRUE(loaded.renderIndex().query(QRectF(-1000, -1000, 2000, 2000)).empty());
    }
}

// Lookups by number after a packing, for dense numbers and for numbers left
// sparse by deletions: kept ones found with their box, deleted ones and
// numbers outside the range not, and a removal takes the element out.
TEST(RenderIndexRebuild, LookupsByNumberDenseAndSparse) {
    for (const int keepEvery : {1, 50}) {
        CadDocument doc;
        std::vector<int32_t> nos;
        for (int i = 0; i < 3000; ++i) nos.push_back(doc.AddLine(i * 10.0, 0, i * 10.0 + 5, 5));
        std::vector<int32_t> gone;
        for (size_t i = 0; i < nos.size(); ++i)
            if (i % keepEvery != 0) gone.push_back(nos[i]);
        if (!gone.empty()) {
            ASSERT_TRUE(doc.Delete(int(gone.size()), gone));
        }
        RenderIndex index;
        index.rebuild(doc);
        for (size_t i = 0; i < nos.size(); ++i) {
            const auto e = index.extent(nos[i]);
            if (i % keepEvery != 0) {
                EXPECT_FALSE(e.has_value()) << keepEvery << " " << i;
                continue;
            }
            ASSERT_TRUE(e.has_value()) << keepEvery << " " << i;
            EXPECT_EQ(*e, QRectF(QPointF(i * 10.0, 0), QPointF(i * 10.0 + 5, 5)));
        }
        EXPECT_FALSE(index.extent(nos.front() - 1).has_value());
        EXPECT_FALSE(index.extent(nos.back() + 1).has_value());
        EXPECT_FALSE(index.extent(-7).has_value());
        ASSERT_TRUE(index.remove(nos[50]).has_value());
        EXPECT_FALSE(index.extent(nos[50]).has_value());
        EXPECT_TRUE(index.query(QRectF(499, 1, 2, 2)).empty());
        EXPECT_EQ(index.query(QRectF(999, 1, 2, 2)), std::vector<int32_t>{nos[100]});
        EXPECT_EQ(index.size(), size_t(3000 / keepEvery - 1));
    }
}

// A large load works its boxes out on several threads and packs them at
// once; the packed tree must be the one the same elements get when added one
// by one and packed as they are next asked for: the same extents, and every
// window query answering the same numbers in the same order (the order a
// query walks the tree in shows how it was packed).
TEST(RenderIndexRebuild, LargeLoadPacksAsElementsAddedOneByOne) {
    auto fill = [](CadDocument& d) {
        d.SetCurrentGroup(QStringLiteral("G"));  // never drawn: left out of the index
        d.SetCurrentGroup(QString());
        for (int i = 0; i < 60000; ++i) {
            const double x = (i % 300) * 7.0 - 900, y = (i / 300) * 5.0 - 400;
            switch (i % 7) {
                case 0: d.AddArc2(x, y, 2.5 + i % 3, (i * 37) % 360, (i * 91) % 360); break;
                case 1: d.AddArc2(x, y, 1.5, 0, 360); break;
                case 2: d.AddString(1, x, y, QStringLiteral("室%1").arg(i)); break;
                case 3: d.AddPoint(x, y); break;
                case 4: d.AddPoly(3, {x, x + 3, x + 1}, {y, y + 1, y + 4}); break;
                default: d.AddLine(x, y, x + 4 - i % 9, y + 2);
            }
        }
    };
    CadControl oneByOne;
    fill(oneByOne);
    CadControl loaded;
    CadDocument src;
    src.numberAfter(loaded);
    fill(src);
    loaded.replaceContent(src);  // as a load does: one rebuild
    ASSERT_EQ(loaded.elementCount(), oneByOne.elementCount());
    const QRectF windows[] = {{-1000, -500, 3000, 1500}, {0, 0, 50, 50},      {-905, -405, 3, 3},
                              {400, 300, 120, 7},        {1180, 590, 20, 20}, {-3000, -3000, 10, 10}};
    for (const QRectF& w : windows) EXPECT_EQ(loaded.renderIndex().query(w), oneByOne.renderIndex().query(w)) << w.x();
    EXPECT_EQ(loaded.renderIndex().size(), size_t(loaded.elementCount() - 1));
    loaded.forEachRecord([&](const ElementRecord& r) {
        EXPECT_EQ(loaded.renderIndex().extent(r.elmNo), oneByOne.renderIndex().extent(r.elmNo)) << r.elmNo;
    });
    EXPECT_EQ(loaded.renderIndex().bounds(), oneByOne.renderIndex().bounds());
}

// The packed tree tests its nodes on boxes rounded to 16 bits; its answers
// must still be exactly the elements whose box meets the window: boxes that
// only touch an edge, boxes without size, a row of elements all on one x
// (a node without width), far from the origin where a 16-bit step is wide.
TEST(RenderIndexRebuild, PackedQueriesAnswerExactlyTheBoxesThatMeet) {
    CadDocument doc;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 6000; ++i) {
        const double x = u(rng) * 5000, y = u(rng) * 5000;
        switch (i % 6) {
            case 0: doc.AddPoint(x, y); break;
            case 1: doc.AddLine(1234.5, y, 1234.5, y + u(rng) * 3); break;  // all on one x
            case 2: doc.AddLine(1e7 + x * 1e-3, 1e7 + y * 1e-3, 1e7 + x * 1e-3 + 0.01, 1e7 + y * 1e-3); break;
            case 3: doc.AddLine(x, y, x + u(rng) * 40, y - u(rng) * 40); break;
            default: doc.AddLine(x, y, x + 0.5, y + 0.25);
        }
    }
    RenderIndex index;
    index.rebuild(doc);
    std::vector<std::pair<int32_t, QRectF>> all;
    doc.forEachRecord([&](const ElementRecord& r) {
        if (auto e = index.extent(r.elmNo)) all.emplace_back(r.elmNo, *e);
    });
    ASSERT_EQ(all.size(), 6000u);
    auto meets = [](const QRectF& e, const QRectF& q) {
        return e.left() <= q.right() && q.left() <= e.right() && e.top() <= q.bottom() && q.top() <= e.bottom();
    };
    auto check = [&](const QRectF& q) {
        std::vector<int32_t> want;
        for (const auto& [no, e] : all)
            if (meets(e, q)) want.push_back(no);
        std::vector<int32_t> got = index.query(q);
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, want) << q.x() << " " << q.y() << " " << q.width() << " " << q.height();
    };
    for (int i = 0; i < 3000; ++i) {
        // windows whose edges lie on another element's edges, from each side
        const QRectF e = all[size_t(rng() % all.size())].second;
        const double w = u(rng) * (i % 3 == 0 ? 1e-6 : 30), h = u(rng) * (i % 3 == 0 ? 1e-6 : 30);
        switch (i % 4) {
            case 0: check(QRectF(QPointF(e.right(), e.bottom()), QSizeF(w, h))); break;
            case 1: check(QRectF(QPointF(e.left() - w, e.top() - h), QPointF(e.left(), e.top()))); break;
            case 2: check(QRectF(QPointF(e.right(), e.top() - h), QPointF(e.right() + w, e.top()))); break;
            default: check(QRectF(e.center(), QSizeF(0, 0)));
        }
    }
    check(QRectF(-1e9, -1e9, 2e9, 2e9));

    // the numbers just answered are looked up again by a repaint: after a
    // removal, and after a rebuild that moved every leaf, they must answer
    // as any other number
    const std::vector<int32_t> last = index.query(QRectF(all[7].second.center(), QSizeF(0, 0)));
    ASSERT_FALSE(last.empty());
    ASSERT_TRUE(index.remove(last[0]).has_value());
    EXPECT_FALSE(index.extent(last[0]).has_value());
    std::vector<int32_t> firstHalf;
    for (size_t i = 0; i < all.size() / 2; ++i)
        if (all[i].first != last.back()) firstHalf.push_back(all[i].first);
    ASSERT_TRUE(doc.Delete(int(firstHalf.size()), firstHalf));
    index.query(QRectF(all[7].second.center(), QSizeF(0, 0)));
    index.rebuild(doc);
    doc.forEachRecord([&](const ElementRecord& r) {
        const auto it = std::find_if(all.begin(), all.end(), [&](const auto& a) { return a.first == r.elmNo; });
        ASSERT_NE(it, all.end());
        EXPECT_EQ(index.extent(r.elmNo), it->second) << r.elmNo;
    });
    for (int32_t no : firstHalf) EXPECT_FALSE(index.extent(no).has_value()) << no;
}

}  // namespace
}  // namespace qdmx::cad::testing
