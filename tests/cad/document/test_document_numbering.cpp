// Element numbers: growth, no reuse, order of DrawElements, renumbering.

#include "cad/document/cad_document.h"

#include <gtest/gtest.h>

using namespace qdmx::cad;

namespace {

// Keeps the order of the list as Item returns it, so a sorted result says something about the list
// and not about this helper.
std::vector<int32_t> numbersOf(const ElementList& l) {
    std::vector<int32_t> out;
    for (int i = 0; i < l.Count(); ++i) out.push_back(l.Item(i).ElmNo());
    return out;
}

}  // namespace

TEST(DocumentNumbering, NewNumbersGrowAndAreNeverReused) {
    CadDocument doc;
    const int32_t a = doc.AddLine(0, 0, 10, 0);
    const int32_t b = doc.AddLine(0, 0, 0, 10);
    ASSERT_GT(a, 0);
    EXPECT_GT(b, a);
    // The deleted element holds the highest number so far, the case in which numbering from the
    // largest number still present would hand it out again.
    EXPECT_TRUE(doc.Delete(1, b));
    const int32_t c = doc.AddPoint(1, 1);
    EXPECT_GT(c, b) << "a deleted number must not come back";
    doc.Clear();
    EXPECT_EQ(doc.elementCount(), 0);
    const int32_t d = doc.AddPoint(2, 2);
    EXPECT_GT(d, c) << "not even after Clear";
    // Looking up a removed number yields an empty handle that can be asked isNothing, not an
    // error. Number 0, which the Add methods return on refusal, likewise converts to false.
    EXPECT_TRUE(doc.DrawElement(a).isNothing());
    EXPECT_FALSE(doc.DrawElement(d).isNothing());
    EXPECT_FALSE(static_cast<bool>(doc.DrawElement(0)));
}

TEST(DocumentNumbering, DrawElementsAscendingWithHiddenOnes) {
    CadDocument doc;
    std::vector<int32_t> made;
    for (int i = 0; i < 5; ++i) made.push_back(doc.AddLine(i, 0, i, 10));
    doc.DrawElement(made[2]).SetVisible(false);
    doc.DrawElement(made[1]).SetZOrder(2);  // drawing order is apart from numbering
    // The move replaces made[0] by an element with a new number, so the total stays at five. Using
    // at(0) makes the test throw if no pair was reported, instead of reading past the end.
    const int32_t moved = [&] {
        doc.EditMove(1, {made[0]}, 0, 0, 0, 1, false, 5, 5);
        std::vector<int32_t> o, n;
        doc.GetUpdatedElmNo(1, o, n);
        return n.at(0);
    }();
    const std::vector<int32_t> all = numbersOf(doc.DrawElements());
    ASSERT_EQ(all.size(), 5u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(all.back(), moved) << "the moved element is the drawing's last";
    EXPECT_EQ(all.back(), doc.lastElmNo());
    EXPECT_FALSE(doc.DrawElement(made[2]).Visible());
}

TEST(DocumentNumbering, RenumberingOperationsReportPairs) {
    CadDocument doc;
    const int32_t l1 = doc.AddLine(0, 0, 10, 0);
    const int32_t l2 = doc.AddLine(10, 0, 10, 10);
    doc.DrawElement(l1).SetUserAreaInt(0, 7);

    // EditMove: old numbers vanish, new ones at the top, in list order
    ASSERT_TRUE(doc.EditMove(2, {l2, l1}, 0, 0, 0, 1, false, 100, 0));
    std::vector<int32_t> o, n;
    // A capacity of 0 fills nothing but still returns the number of pairs, so a caller can ask for
    // the size first and fetch afterwards.
    ASSERT_EQ(doc.GetUpdatedElmNo(0, o, n), 2) << "count first, with capacity 0";
    EXPECT_TRUE(o.empty());
    ASSERT_EQ(doc.GetUpdatedElmNo(10, o, n), 2);
    EXPECT_EQ(o, (std::vector<int32_t>{l2, l1}));
    // Because l2 was listed first, n[0] is its successor and n[1] that of l1, although l1 had the
    // lower number. The checks on coordinates and user area below rely on this.
    EXPECT_GT(n[0], l2);
    EXPECT_EQ(n[1], n[0] + 1);
    EXPECT_TRUE(doc.DrawElement(l1).isNothing());
    double x1, y1, x2, y2;
    ASSERT_TRUE(doc.DrawElement(n[1]).GetLineData(x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(x1, 100);
    EXPECT_DOUBLE_EQ(x2, 110);
    EXPECT_EQ(doc.DrawElement(n[1]).GetUserAreaInt(0), 7) << "user area travels";

    // EditCopy: the originals stay, the copies are new
    const int32_t moved = n[1];
    ASSERT_TRUE(doc.EditCopy(1, {moved}, 0, 0, 0, 1, 0, 50));
    ASSERT_EQ(doc.GetUpdatedElmNo(10, o, n), 1);
    EXPECT_EQ(o[0], moved);
    EXPECT_FALSE(doc.DrawElement(moved).isNothing());
    EXPECT_EQ(doc.DrawElement(n[0]).GetUserAreaInt(0), 7);

    // EditOffset with distance 0 makes plain copies
    ASSERT_TRUE(doc.EditOffset(1, {moved}, 0));
    ASSERT_EQ(doc.GetUpdatedElmNo(10, o, n), 1);
    EXPECT_EQ(n[0], doc.lastElmNo());

    // SetGroup and AttrDirectChange renumber too
    const int32_t g = doc.SetGroup(moved, "_R1");
    // The returned number replaces the one passed in, so the calls must be chained: moved becomes
    // g, and g becomes a. SetUserAreaInt above differs, as l1 could still be edited under its old
    // number afterwards.
    EXPECT_GT(g, n[0]);
    EXPECT_TRUE(doc.DrawElement(moved).isNothing());
    const int32_t a = doc.AttrDirectChange(g, -1, -1, -1, 3);
    EXPECT_GT(a, g);
    EXPECT_EQ(doc.DrawElement(a).Layer(), 3);
    EXPECT_EQ(doc.DrawElement(a).GetGroup(), "_R1");
}

TEST(DocumentNumbering, MissingNumbersInEditsAndDeletes) {
    CadDocument doc;
    const int32_t l = doc.AddLine(0, 0, 1, 0);
    EXPECT_FALSE(doc.EditMove(2, {9999, 9998}, 0, 0, 0, 1, false, 1, 1)) << "moving deleted lines is a no-op";
    std::vector<int32_t> o, n;
    // The failed move reports no pairs, so a caller reading the result afterwards does not see
    // numbers from an edit that did not happen.
    EXPECT_EQ(doc.GetUpdatedElmNo(10, o, n), 0);
    // A false return does not mean that nothing changed: the numbers that exist are deleted
    // anyway. An empty request succeeds because no number in it is missing.
    EXPECT_FALSE(doc.Delete(2, {l, 9999})) << "a missing number is reported";
    EXPECT_TRUE(doc.DrawElement(l).isNothing()) << "the present one is still deleted";
    EXPECT_TRUE(doc.Delete(0, std::vector<int32_t>{}));
    EXPECT_FALSE(doc.Delete(3, std::vector<int32_t>{1})) << "count beyond the list";
}

// A number listed twice is edited once, whether the list runs in order or not.
TEST(DocumentNumbering, RepeatedNumbersInEditListsCountOnce) {
    struct Case {
        const char* name;
        std::vector<int> picks;  // indices into the three lines
    };
    const Case cases[] = {
        {"in order", {0, 1, 2}},
        {"a repeat right after", {0, 0, 1, 2}},
        {"a repeat after the order breaks", {1, 2, 0, 1, 2}},
        {"backwards with repeats", {2, 1, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CadDocument doc;
        std::vector<int32_t> lines;
        for (int i = 0; i < 3; ++i) lines.push_back(doc.AddLine(0, i * 10.0, 5, i * 10.0));
        doc.BeginCmd();
        std::vector<int32_t> list;
        for (int k : c.picks) list.push_back(lines[static_cast<size_t>(k)]);
        // The count passed is the length of the list with its repeats, from 3 to 5 depending on
        // the case, while the expected results stay the same for each of them.
        const int n = static_cast<int>(list.size());
        EXPECT_TRUE(doc.EditCopy(n, list, 0, 0, 0, 1, false, 100, 0));
        // Three originals plus three copies make 6. Counting repeats would give 7 or 8 in the
        // longer lists.
        EXPECT_EQ(doc.elementCount(), 6) << "each line copied once";
        // The list can be used again because copying leaves the originals under their numbers.
        // This move is the last use, since it renumbers them.
        EXPECT_TRUE(doc.EditMove(n, list, 0, 0, 0, 1, false, 0, 1000));
        int moved = 0;
        const ElementList all = doc.DrawElements();
        for (int i = 0; i < all.Count(); ++i) {
            double x1, y1, x2, y2;
            ASSERT_TRUE(all.Item(i).GetArea(x1, y1, x2, y2));
            // The originals at y = 0, 10 and 20 land at 1000, 1010 and 1020, while the copies stay
            // below 1000. A second shift would put a line at 2000 or more, which the bound of 1100
            // catches.
            if (y1 >= 1000) {
                ++moved;
                EXPECT_LT(y1, 1100) << "moved once, not twice";
            }
        }
        EXPECT_EQ(moved, 3);
        // (a move renumbers; the delete takes a drawing of its own)
        CadDocument other;
        std::vector<int32_t> nos;
        for (int i = 0; i < 4; ++i) nos.push_back(other.AddLine(0, i * 10.0, 5, i * 10.0));
        std::vector<int32_t> gone;
        // The picks of each case cover indices 0 to 2 with or without repeats, so the fourth line
        // is the one that must survive.
        for (int k : c.picks) gone.push_back(nos[static_cast<size_t>(k)]);
        EXPECT_TRUE(other.Delete(n, gone));
        EXPECT_EQ(other.elementCount(), 1) << "the line not listed is left";
        EXPECT_FALSE(other.DrawElement(nos[3]).isNothing());
    }
}

// A refused element is reported by the number 0, which no stored element has, and leaves nothing
// behind. The inputs range from degenerate shapes and a NaN coordinate to an unreadable image and
// an unknown part name.
TEST(DocumentNumbering, AddRefusals) {
    CadDocument doc;
    EXPECT_EQ(doc.AddArc(0, 0, 5, 5, 10, 10), 0) << "collinear points";
    EXPECT_EQ(doc.AddArc2(0, 0, 0, 0, 90), 0);
    EXPECT_EQ(doc.AddLine(1, 1, 1, 1), 0);
    EXPECT_EQ(doc.AddPoly(3, {0, 1}, {0, 1}), 0) << "arrays shorter than n";
    EXPECT_EQ(doc.AddPaintPoly(0, {}, {}, 0xFFFFFF), 0) << "an empty record is accepted safely";
    EXPECT_EQ(doc.AddLine(0, 0, std::nan(""), 1), 0);
    EXPECT_EQ(doc.AddBitmap("/nonexistent/x.bmp", 0, 0, 841, 594), 0);
    EXPECT_EQ(doc.AddPart("NoSuchPart", 0, 0, 0, 0, 1, false), 0);
    EXPECT_GT(doc.AddPart("Check", 0, 0, 0, 0, 1, false), 0) << "the check mark is built in";
    // The one element left is the check mark part, which confirms that none of the refused calls
    // stored anything.
    EXPECT_EQ(doc.elementCount(), 1);
}
