// Swapping a whole content into a document: a source numbered on from the
// target hands its indexes over as built, any other source is renumbered.
// Both ways must leave the same drawing behind. Also the walk over all
// records, which goes through the same packed keys.

#include "cad/document/cad_document.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qdmx::cad;

namespace {

// A target that has used numbers and z orders already, and holds content.
void fillTarget(CadDocument& t) {
    for (int i = 0; i < 5; ++i) t.AddLine(i, 0, i, 1);
    t.Delete(1, t.DrawElements().ElmNo(1));
    t.SetZOrder(t.lastElmNo(), 2);
    t.AddSelect(t.lastElmNo());
    t.BeginCmd();
}

// A source with groups, layers, user areas, draw order changes, and (when
// asked) an element deleted in the middle or at the end.
void fillSource(CadDocument& s, bool gapInside, bool dropLast, bool searched) {
    s.setUndoRecording(false);
    s.SetLayerNoInfo(7, "Walls", false, true, true);
    s.SetCurrentGroup("_R1");
    const int32_t a = s.AddLine(0, 0, 100, 0);
    s.AddLine(100, 0, 100, 50);
    s.SetCurrentGroup("");
    const int32_t mid = s.AddPoint(30, 30);
    s.AddString(1, 10, 10, "室名");
    const int32_t b = s.AddLine(-50, -50, -40, -40);
    const int32_t last = s.AddPoint(500, 500);
    s.SetZOrder(b, 2);
    s.SetZOrder(a, 1);
    s.DrawElement(a).SetUserAreaLong(8, 123456);
    if (searched) {
      EXPECT_EQ(s.elementsInBox(-60, -60, -30, -30).size(), 1u);  // builds the box index
    }
    if (gapInside) s.Delete(1, mid);
    if (dropLast) s.Delete(1, last);
    if (searched) s.AddLine(200, 200, 210, 210);  // kept in the built box index
}

struct Case {
    const char* name;
    bool numberAfter, gapInside, dropLast, searched;
};

}  // namespace

TEST(ReplaceContent, HandedOverOrRenumberedGivesTheSameDrawing) {
    const Case cases[] = {
        {"numbered on, fresh", true, false, false, false},
        {"numbered on, box index built", true, false, false, true},
        {"numbered on, last one deleted", true, false, true, false},
        {"numbered on, a gap inside", true, true, false, true},
        {"numbered from 1", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CadDocument doc;
        fillTarget(doc);
        const int32_t used = doc.lastElmNo();
        CadDocument src;
        if (c.numberAfter) src.numberAfter(doc);
        fillSource(src, c.gapInside, c.dropLast, c.searched);
        std::vector<ElementRecord> expect;
        src.forEachRecord([&](const ElementRecord& r) { expect.push_back(r); });

        int changes = 0, added = 0;
        QObject::connect(&doc, &CadDocument::changed, [&] { ++changes; });
        QObject::connect(&doc, &CadDocument::elementAdded, [&](int32_t) { ++added; });
        doc.replaceContent(src);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(added, 0) << "one wholesale signal, none per element";
        EXPECT_EQ(src.elementCount(), 0);
        QString why;
        EXPECT_TRUE(doc.checkIndexes(&why)) << why.toStdString();
        EXPECT_TRUE(src.checkIndexes(&why)) << why.toStdString();
        EXPECT_TRUE(doc.selection().empty());
        EXPECT_FALSE(doc.Undo());

        // numbered from the first unused number on, without gaps, in the source's order
        ASSERT_EQ(doc.elementCount(), static_cast<int>(expect.size()));
        std::vector<ElementRecord> got;
        doc.forEachRecord([&](const ElementRecord& r) { got.push_back(r); });
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].elmNo, used + 1 + static_cast<int32_t>(i));
            ElementRecord e = expect[i];
            e.elmNo = got[i].elmNo;
            EXPECT_TRUE(got[i] == e) << "element " << i;
        }
        const ElementList all = doc.DrawElements();
        ASSERT_EQ(all.Count(), static_cast<int>(got.size()));
        EXPECT_EQ(all.ElmNo(all.Count() - 1), doc.lastElmNo());

        // every index answers for the new content
        EXPECT_EQ(doc.GroupElements("_R1").Count(), 2);
        EXPECT_FALSE(doc.GroupElement("_R1").isNothing());
        EXPECT_EQ(doc.LayerElements(0).Count(), static_cast<int>(got.size()));
        EXPECT_EQ(doc.elementsInBox(-60, -60, -30, -30).size(), 1u);
        EXPECT_EQ(doc.elementsInBox(0.5, 0.2, 4.5, 0.8).size(), 0u) << "the target's old lines are gone";
        doc.SetElementMask(1, 1, static_cast<int>(ElmType::Line));
        EXPECT_EQ(doc.MaskedElements().Count(), c.searched ? 4 : 3);
        doc.ClearElementMask();

        // what comes next stays above and in front of all of it
        const int32_t next = doc.AddLine(0, 5, 1, 5);
        EXPECT_EQ(next, doc.lastElmNo());
        EXPECT_GT(next, got.back().elmNo);
        for (const ElementRecord& r : got) EXPECT_GT(doc.GetDrawOrder(next), doc.GetDrawOrder(r.elmNo));
        EXPECT_TRUE(doc.checkIndexes(&why)) << why.toStdString();
        doc.BeginCmd();
        EXPECT_TRUE(doc.Undo());
        EXPECT_EQ(doc.elementCount(), static_cast<int>(got.size()));
        EXPECT_TRUE(doc.checkIndexes(&why)) << why.toStdString();

        // the emptied source can be filled and swapped again
        src.numberAfter(doc);
        src.AddLine(0, 0, 1, 1);
        doc.replaceContent(src);
        EXPECT_EQ(doc.elementCount(), 1);
        EXPECT_GT(doc.lastElmNo(), next);
        EXPECT_TRUE(doc.checkIndexes(&why)) << why.toStdString();
    }
}

TEST(ReplaceContent, NumberAfterOnlyRaisesTheNumbersOfAnEmptyDocument) {
    CadDocument target;
    for (int i = 0; i < 10; ++i) target.AddPoint(i, i);
    CadDocument low;
    low.numberAfter(target);
    EXPECT_EQ(low.AddPoint(0, 0), target.lastElmNo() + 1);
    CadDocument high;
    for (int i = 0; i < 20; ++i) high.Delete(1, high.AddPoint(0, 0));
    const int32_t before = high.AddPoint(1, 1);
    high.numberAfter(target);  // not empty: numbers never go back
    EXPECT_GT(high.AddPoint(2, 2), before);
}

TEST(ReplaceContent, RecordWalkSurvivesChangesMadeByItsCallback) {
    CadDocument doc;
    doc.setUndoRecording(false);
    std::vector<int32_t> nos;
    for (int i = 0; i < 3000; ++i) nos.push_back(doc.AddPoint(i, 0));
    std::vector<int32_t> seen;
    bool once = false;
    doc.forEachRecord([&](const ElementRecord& r) {
        seen.push_back(r.elmNo);
        if (once) return;
        once = true;
        // enough removals to compact the keys, and additions that grow them
        doc.Delete(2500, std::vector<int32_t>(nos.begin() + 1, nos.begin() + 2501));
        for (int i = 0; i < 2000; ++i) doc.AddPoint(i, 1);
        EXPECT_EQ(doc.MaskedElements().Count(), 2500);
    });
    // the first, the 499 left after the removed ones, and the 2000 added
    ASSERT_EQ(seen.size(), 2500u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), doc.lastElmNo());
    QString why;
    EXPECT_TRUE(doc.checkIndexes(&why)) << why.toStdString();
    doc.Delete(1, doc.lastElmNo());  // compacts now that the walk is over
    EXPECT_EQ(doc.MaskedElements().Count(), 2499);
    EXPECT_TRUE(doc.checkIndexes(&why)) << why.toStdString();
}
