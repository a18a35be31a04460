// Element kinds and readers: hatches, paints, polylines, texts, dimensions,
// draw order, parts, and replacing the whole content.

#include "cad/document/cad_document.h"
#include "cad/document/large_arrays.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <new>
#include <random>

using namespace qdmx::cad;

namespace {

// Returns the four sides in chain order: bottom, right, top, left. The top runs left to right
// although the outline passes it right to left, so every hatch or paint built from this list also
// tests that a side is turned round when needed. Taking the first three leaves the left side open.
std::vector<int32_t> square(CadDocument& doc, double x, double y, double s) {
    return {doc.AddLine(x, y, x + s, y), doc.AddLine(x + s, y, x + s, y + s),
            doc.AddLine(x, y + s, x + s, y + s),  // stored against the outline direction
            doc.AddLine(x, y + s, x, y)};
}

}  // namespace

TEST(DocumentElements, HatchKeepsItsOwnBoundaryAndTakesIslands) {
    CadDocument doc;
    doc.SetHatchInfo("HATCH.INI", "斜線", 45, 0.5);
    std::vector<int32_t> sq = square(doc, 0, 0, 100);
    const int32_t h = doc.AddHatchElm(0, 0, 4, sq);
    ASSERT_GT(h, 0);
    EXPECT_EQ(doc.DrawElement(h).Type(), 15);
    // std::get throws if the record holds another geometry. The reference points into the
    // document's own record, so it is read here before the document is changed again.
    const auto& g = std::get<HatchGeom>(doc.record(h)->geom);
    EXPECT_EQ(g.setting.name, "斜線");
    ASSERT_EQ(g.loops.size(), 1u);
    // Four sides give four corners: the start corner is not repeated at the end of the loop, and
    // the reversed top side adds no extra point.
    EXPECT_EQ(g.loops[0].size(), 4u);
    // the boundary can go; the hatch stays whole
    ASSERT_TRUE(doc.Delete(4, sq));
    double x1, y1, x2, y2;
    // The lines are gone by now, so the 100 below can come only from the corners stored in the
    // hatch itself.
    ASSERT_TRUE(doc.DrawElement(h).GetArea(x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(x2, 100);
    // an island from polyline vertices; the result replaces the hatch number
    const int32_t h2 = doc.AddPolyElm(h, 5, {10, 20, 20, 10, 10}, {10, 10, 20, 20, 10});
    ASSERT_GT(h2, h);
    // Adding an island gives the hatch a new number, so a caller must go on with the returned one;
    // the old number finds nothing. The five vertices repeat the first, and the hatch now holds
    // two loops: outline and island.
    EXPECT_TRUE(doc.DrawElement(h).isNothing());
    EXPECT_EQ(std::get<HatchGeom>(doc.record(h2)->geom).loops.size(), 2u);

    // refusals: an open chain, a missing element, a hatch over too few points
    std::vector<int32_t> open = square(doc, 200, 0, 10);
    // A count of 3 uses bottom, right and top of the four listed lines; without the left side the
    // chain does not close, and 0 is returned instead of an element number.
    EXPECT_EQ(doc.AddHatchElm(0, 0, 3, open), 0);
    EXPECT_EQ(doc.AddHatchElm(0, 0, 2, {open[0], 99999}), 0);
    EXPECT_EQ(doc.AddHatchPoly(2, {0, 1}, {0, 1}), 0);
    EXPECT_GT(doc.AddHatchPoly(4, {0, 10, 10, 0}, {0, 0, 10, 10}), 0);
    EXPECT_EQ(doc.AddPolyElm(open[0], 4, {0, 1, 1, 0}, {0, 0, 1, 1}), 0) << "islands only on hatches";
}

TEST(DocumentElements, HatchOverLinesAndArcAndOverAClosedPolyline) {
    CadDocument doc;
    const int32_t a = doc.AddLine(0, 0, 10, 0);
    // Centre (10, 5), radius 5, from 270 to 90 degrees: the arc starts at (10, 0), where the first
    // line ends, bulges to (15, 5) and ends at (10, 10), where the next line starts. The chain
    // closes only because these ends meet.
    const int32_t b = doc.AddArc2(10, 5, 5, 270, 90);
    const int32_t c = doc.AddLine(10, 10, 0, 10);
    const int32_t d = doc.AddLine(0, 10, 0, 0);
    EXPECT_GT(doc.AddHatchElm(0, 0, 4, {a, b, c, d}), 0);
    // The fifth point repeats the first, which makes the polyline closed, so this one element is
    // enough for the whole boundary.
    const int32_t p = doc.AddPoly(5, {0, 5, 5, 0, 0}, {0, 0, 5, 5, 0});
    EXPECT_GT(doc.AddHatchElm(0, 0, 1, {p}), 0);
}

TEST(DocumentElements, PaintsSkipMissingOrderEntriesAndKeepRgb) {
    CadDocument doc;
    std::vector<int32_t> sq = square(doc, 0, 0, 10);
    // The 0 stands between two sides that do meet. It is counted in the 5 passed below, but the
    // outline is built from the four real lines.
    std::vector<int32_t> withGap{sq[0], 0, sq[1], sq[2], sq[3]};
    const int32_t p = doc.AddPaintElm(5, withGap, 0x00C0FFEE);
    ASSERT_GT(p, 0);
    EXPECT_EQ(doc.DrawElement(p).Type(), 17);
    EXPECT_EQ(doc.DrawElement(p).GetPaintColor(), 0x00C0FFEEu);
    EXPECT_TRUE(doc.DrawElement(p).SetPaintColor(0x00FFFFFF));
    EXPECT_EQ(doc.DrawElement(p).GetPaintColor(), 0x00FFFFFFu);
    EXPECT_FALSE(doc.DrawElement(sq[0]).SetPaintColor(1)) << "only paints have a paint colour";
    // With nothing but gaps in the list no outline is left, so the call is refused with 0.
    EXPECT_EQ(doc.AddPaintElm(2, {0, 0}, 1), 0);
    const int32_t pp = doc.AddPaintPoly(4, {0, 5, 5, 0}, {0, 0, 5, 5}, 0x00FFFFFF);
    EXPECT_GT(pp, 0);
}

TEST(DocumentElements, ReadersAskCountFirst) {
    CadDocument doc;
    const int32_t poly = doc.AddPoly(4, {0, 10, 10, 0}, {0, 0, 10, 0});
    int n = -1;
    std::vector<double> X, Y;
    // A capacity of 0 asks for the count alone: n is set and the arrays stay empty. The second
    // call passes that count as capacity and gets the points.
    ASSERT_TRUE(doc.DrawElement(poly).GetPolyData(n, 0, X, Y));
    EXPECT_EQ(n, 4);
    EXPECT_TRUE(X.empty());
    ASSERT_TRUE(doc.DrawElement(poly).GetPolyData(n, n, X, Y));
    EXPECT_EQ(X, (std::vector<double>{0, 10, 10, 0}));

    // These settings must come before AddString, and they give the box checked below. The text is
    // anchored at (50, 50): two lines of height 100 reach y = 50 + 200 = 250. A half-width
    // character is 50 wide, so CH=2400 reaches x = 50 + 7 * 50 = 400, further than three
    // full-width characters at 50 + 300 = 350. The left edge 0 is the start of the leader.
    doc.SetTextHeightD(100);
    doc.SetTextWidthD(100);
    doc.SetTextPosition(0);
    const int32_t leader = doc.AddString(2, {0, 50}, {0, 50}, "天井高\nCH=2400");
    QString text;
    ASSERT_TRUE(doc.DrawElement(leader).GetTextStringData(n, 0, X, Y, text));
    EXPECT_EQ(n, 2);
    ASSERT_TRUE(doc.DrawElement(leader).GetTextStringData(n, 10, X, Y, text));
    EXPECT_EQ(text, "天井高\nCH=2400");
    EXPECT_EQ(Y[1], 50) << "the text stands at the last point";
    double x1, y1, x2, y2;
    ASSERT_TRUE(doc.DrawElement(leader).GetArea(x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(x1, 0);
    EXPECT_DOUBLE_EQ(y2, 250) << "two text lines above the anchor";
    EXPECT_DOUBLE_EQ(x2, 400) << "seven half-width characters";
    EXPECT_FALSE(doc.DrawElement(doc.GroupElement("").ElmNo()).GetArea(x1, y1, x2, y2));
    // Making a group current creates its group element even though no member follows; the empty
    // name then ends the grouping for later elements.
    doc.SetCurrentGroup("_R1");
    doc.SetCurrentGroup("");
    EXPECT_FALSE(doc.GroupElement("_R1").GetArea(x1, y1, x2, y2)) << "a group element has no box";

    doc.SetDimTextHeight(100);
    doc.SetDimSlineColor(19);
    // Kind 1 with two measured points and one through point at (1800, -1500). The line colour 19
    // set just before is taken over by the new dimension and read back as its Color().
    const int32_t dim = doc.AddLenDim(1, 2, {0, 3600}, {0, 0}, 1, {1800}, {-1500}, "3600");
    ASSERT_GT(dim, 0);
    int kind = -1, na = 0, nb = 0;
    ASSERT_TRUE(doc.DrawElement(dim).GetDimKind(kind));
    EXPECT_EQ(kind, 1);
    std::vector<double> Xa, Ya, Xb, Yb;
    // The two point lists have separate capacities. Both are 10 here, more than needed, and na and
    // nb report the real sizes 2 and 1.
    ASSERT_TRUE(doc.DrawElement(dim).GetDimData(kind, na, 10, Xa, Ya, nb, 10, Xb, Yb, text));
    EXPECT_EQ(na, 2);
    EXPECT_EQ(nb, 1);
    EXPECT_EQ(Yb[0], -1500);
    EXPECT_EQ(text, "3600");
    EXPECT_EQ(doc.DrawElement(dim).Color(), 19);
    // fed back into AddLenDim as the imports do
    EXPECT_GT(doc.AddLenDim(kind, na, Xa, Ya, nb, Xb, Yb, text), dim);
    EXPECT_FALSE(doc.DrawElement(poly).GetDimKind(kind));
}

TEST(DocumentElements, DrawOrderFrontAndBackInConstantSteps) {
    CadDocument doc;
    const int32_t a = doc.AddLine(0, 0, 1, 0);
    const int32_t b = doc.AddLine(0, 1, 1, 1);
    const int32_t c = doc.AddLine(0, 2, 1, 2);
    EXPECT_LT(doc.GetDrawOrder(a), doc.GetDrawOrder(b)) << "later elements are drawn in front";
    // 1 brings to the front and 2 sends to the back. From back to front the lines go from a, b, c
    // to b, c, a and, after c is sent back, to c, b, a.
    doc.DrawElement(a).SetZOrder(1);
    EXPECT_GT(doc.GetDrawOrder(a), doc.GetDrawOrder(c));
    doc.DrawElement(c).SetZOrder(2);
    EXPECT_LT(doc.GetDrawOrder(c), doc.GetDrawOrder(b));
    // the key survives renumbering
    const double key = doc.GetDrawOrder(c);
    // Joining a group replaces the element's number, so c2 must be used from here on. The draw
    // order key is carried over exactly, otherwise grouping an element would change what covers
    // it.
    const int32_t c2 = doc.SetGroup(c, "_R1");
    EXPECT_EQ(doc.GetDrawOrder(c2), key);
    EXPECT_FALSE(doc.SetZOrder(a, 3));
}

TEST(DocumentElements, PartFileAndBuiltInCheck) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Check.Prt");
    {
        // The file object lives in its own block so that it is closed, and its bytes written out,
        // before LoadPartFile opens the same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# parts\nPART Check\nLINE 0 0 1 1\nARC 0 0 1 0 360\nEND\nPART Box\nLINE 0 0 2 0\nEND\n");
    }
    CadDocument doc;
    EXPECT_TRUE(doc.LoadPartFile(path));
    ASSERT_EQ(doc.partDefinitions().count("Box"), 1u);
    // Box is a line from (0, 0) to (2, 0). Inserted at (10, 10) with scale 5 it ends at x = 10 + 2
    // * 5 = 20.
    const int32_t p = doc.AddPart("Box", 10, 10, 0, 0, 5, false);
    ASSERT_GT(p, 0);
    double x1, y1, x2, y2;
    ASSERT_TRUE(doc.DrawElement(p).GetArea(x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(x2, 20) << "the definition scaled at the insertion point";

    CadDocument other;
    {
        QFile f(dir.filePath("bad.prt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x01\x02garbage");
    }
    EXPECT_FALSE(other.LoadPartFile(dir.filePath("bad.prt")));
    // The failed load leaves the built-in definitions in place, so Check can still be inserted.
    EXPECT_GT(other.AddPart("Check", 0, 0, 0, 0, 1, false), 0) << "the check mark is built in";
}

TEST(DocumentElements, ReplaceContentNumbersAboveAndEmptiesTheSource) {
    CadDocument doc;
    // The line is deleted again so that a number is used up without an element holding it; the
    // loaded elements must still be numbered above everything given out so far.
    const int32_t old = doc.AddLine(0, 0, 1, 0);
    doc.Delete(1, old);
    doc.AddPoint(5, 5);
    doc.PushAttr();
    doc.SetLayerNoInfo(4, "X", false, true, true);

    CadDocument tmp;
    tmp.setUndoRecording(false);
    tmp.SetLayerNoInfo(100, "Room", true, true, false);
    tmp.SetCurrentGroup("_R1");
    const int32_t t1 = tmp.AddLine(0, 0, 10, 0);
    tmp.SetCurrentGroup("");
    tmp.DrawElement(t1).SetUserAreaInt(0, 1);
    tmp.DrawElement(t1).SetVisible(false);
    tmp.SetUserAreaStr(0, "図面1");
    tmp.SetColorPallet(31, 0x00C8C8C8);
    tmp.SetDrawArea(0, 0, 841, 594, 0.01);

    int changes = 0;
    // Connected after both drawings are filled, so the counter sees replaceContent alone: one
    // signal for the whole exchange, not one per element.
    QObject::connect(&doc, &CadDocument::changed, [&] { ++changes; });
    const int32_t before = doc.lastElmNo();
    doc.replaceContent(tmp);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tmp.elementCount(), 0);
    // The group element of _R1 and its line. The point that was in the drawing before is gone.
    ASSERT_EQ(doc.elementCount(), 2);
    const ElementList all = doc.DrawElements();
    EXPECT_GT(all.ElmNo(0), before) << "loaded elements come above every number used";
    Element ge = doc.GroupElement("_R1");
    ASSERT_FALSE(ge.isNothing());
    ElementList members = doc.GroupElements("_R1");
    ASSERT_EQ(members.Count(), 1);
    EXPECT_FALSE(members.Item(0).Visible());
    EXPECT_EQ(members.Item(0).GetUserAreaInt(0), 1);
    EXPECT_EQ(doc.GetUserAreaStr(0), "図面1");
    EXPECT_EQ(doc.ColorPallet(31), 0x00C8C8C8u);
    double x1, y1, x2, y2, s;
    doc.GetDrawArea(x1, y1, x2, y2, s);
    EXPECT_EQ(s, 0.01);
    // Layer 100 was current when the group was made, so the group element lies on it as well as
    // the line. The box search below finds just the line, since a group element has no extent.
    EXPECT_EQ(doc.LayerElements(100).Count(), 2);
    EXPECT_EQ(doc.elementsInBox(-1, -1, 11, 1).size(), 1u) << "spatial index rebuilt";
    EXPECT_FALSE(doc.Undo()) << "history starts anew";
    // the bracket around a load does not bring the old flags back
    doc.SetLayerNoInfo(4, "X", false, false, false);
    // This pop belongs to the PushAttr made before the load. Layer 4 must keep the flags set in
    // the line above it.
    doc.PopAttr();
    QString name;
    bool w, sh, p;
    doc.GetLayerNoInfo(4, name, w, sh, p);
    EXPECT_FALSE(sh);
}

TEST(DocumentElements, SelectionFollowsRenumberingAndDeletes) {
    CadDocument doc;
    const int32_t a = doc.AddLine(0, 0, 1, 0);
    const int32_t b = doc.AddLine(0, 1, 1, 1);
    doc.SetCurrentGroup("_R1");
    doc.SetCurrentGroup("");
    doc.AddSelect(a);
    doc.AddSelect(b);
    // Selecting an element twice is no error and adds no second entry, hence the count of 2.
    doc.AddSelect(a);
    ASSERT_EQ(doc.SelectElements().Count(), 2);
    const int32_t a2 = doc.SetGroup(a, "_R1");
    // The new number takes the place of the old one in the selection, so the order of selecting is
    // kept.
    EXPECT_EQ(doc.SelectElements().numbers(), (std::vector<int32_t>{a2, b}));
    EXPECT_EQ(doc.SelectElements().GroupItems("_R1").numbers(), (std::vector<int32_t>{a2}));
    doc.Delete(1, b);
    EXPECT_EQ(doc.SelectElements().numbers(), (std::vector<int32_t>{a2}));
    // The list passed to Delete comes from the selection that Delete itself shrinks; the elements
    // must all go and the selection end up empty.
    ASSERT_TRUE(doc.Delete(doc.SelectElements().Count(), doc.SelectElements().numbers()));
    EXPECT_EQ(doc.SelectElements().Count(), 0);
}

TEST(DocumentElements, LowLevelInsertChecksWhatItIsGiven) {
    CadDocument doc;
    ElementRecord line;
    line.geom = LineGeom{0, 0, 10, 0};
    line.layer = 3;
    line.color = 40;  // outside the palette
    const int32_t n = doc.insertRecord(line);
    ASSERT_GT(n, 0);
    // A colour outside the palette is replaced by 0 and the record is still accepted, unlike layer
    // 256 further down, which refuses the whole record.
    EXPECT_EQ(doc.DrawElement(n).Color(), 0);
    EXPECT_EQ(doc.DrawElement(n).Layer(), 3);

    ElementRecord bad = line;
    bad.geom = LineGeom{0, std::numeric_limits<double>::quiet_NaN(), 1, 1};
    EXPECT_EQ(doc.insertRecord(bad), 0);
    // With the number of an existing element the record would be a valid replacement, so the
    // refusal is due to the NaN coordinate.
    bad.elmNo = n;
    EXPECT_FALSE(doc.replaceRecord(bad));
    bad.geom = StringGeom{{{0, 0}}, "x", TextAttr{{}, std::numeric_limits<double>::infinity()}};
    EXPECT_EQ(doc.insertRecord(bad), 0);
    ElementRecord layer = line;
    layer.layer = 256;
    EXPECT_EQ(doc.insertRecord(layer), 0);

    ElementRecord group;
    group.geom = GroupGeom{"_R1"};
    EXPECT_GT(doc.insertRecord(group), 0);
    EXPECT_EQ(doc.insertRecord(group), 0) << "one group element per group";
    group.geom = GroupGeom{""};
    EXPECT_EQ(doc.insertRecord(group), 0);
    EXPECT_EQ(doc.elementCount(), 2);
    // One hit for the line: the refused records left nothing in the spatial index.
    EXPECT_EQ(doc.elementsInBox(-1, -1, 11, 1).size(), 1u);
}

// A loader's bulk insert takes the records as insertRecord takes each: the
// same refusals, numbers and records; a stop keeps what went in, drops the
// rest, and the places of the dropped ones are used again.
TEST(DocumentElements, BulkInsertAsInsertingOneByOne) {
    std::vector<ElementRecord> recs;
    for (int i = 0; i < 40; ++i) {
        ElementRecord r;
        r.layer = i % 3;
        // Colour 40 is put right, not refused. The three refusals counted below are record 7
        // (NaN), record 9 (layer 300) and record 12 (second _R1 group element), which leaves 37
        // elements. Record 13 joins _R1 after its group element at 11 has gone in.
        r.color = i == 5 ? 40 : 2;
        r.geom = LineGeom{double(i), 0, i + 1.0, 1};
        if (i == 7) r.geom = LineGeom{0, std::numeric_limits<double>::quiet_NaN(), 1, 1};
        if (i == 9) r.layer = 300;
        if (i == 11 || i == 12) r.geom = GroupGeom{"_R1"};  // the second is refused
        if (i == 13) r.group = QStringLiteral("_R1");
        recs.push_back(r);
    }
    CadDocument one, bulk;
    for (const ElementRecord& r : recs) one.insertRecord(r);
    size_t refused = 0;
    std::vector<size_t> told;
    // A copy is handed over because the same records are needed again for the stopped load below.
    ASSERT_TRUE(bulk.insertRecords(std::vector<ElementRecord>(recs), &refused, [&](size_t done) {
        told.push_back(done);
        return true;
    }));
    EXPECT_EQ(refused, 3u);
    // Progress counts the records dealt with, refused ones included, so the last report is 40 and
    // not 37.
    EXPECT_EQ(told.back(), recs.size());
    ASSERT_EQ(bulk.DrawElements().numbers(), one.DrawElements().numbers());
    for (int32_t n : one.DrawElements().numbers()) EXPECT_EQ(*bulk.record(n), *one.record(n)) << n;
    EXPECT_EQ(bulk.LayerElements(1).numbers(), one.LayerElements(1).numbers());
    EXPECT_EQ(bulk.GroupElements(QStringLiteral("_R1")).numbers(), one.GroupElements(QStringLiteral("_R1")).numbers());
    QString why;
    EXPECT_TRUE(bulk.checkIndexes(&why)) << why.toStdString();

    CadDocument stopped;
    // Returning false stops the load. The handler is called at 4 and at 8 records; at 8 it stops,
    // with record 7 refused. The refusal counter may be null.
    ASSERT_FALSE(stopped.insertRecords(std::vector<ElementRecord>(recs), nullptr, [](size_t done) { return done < 8; }));
    EXPECT_EQ(stopped.elementCount(), 7);  // the first step of 4, the second with the NaN line refused
    EXPECT_TRUE(stopped.checkIndexes(&why)) << why.toStdString();
    // New elements after a stop must fit in without disturbing the indexes: 7 kept plus 20 added
    // gives 27.
    for (int i = 0; i < 20; ++i) EXPECT_GT(stopped.AddLine(i, 5, i, 6), 0);
    EXPECT_EQ(stopped.elementCount(), 27);
    EXPECT_TRUE(stopped.checkIndexes(&why)) << why.toStdString();
}

// Something thrown while a load's records go in (memory running out, here a
// handler) leaves the number lookup ending at the last element, so that the
// load's rollback takes its elements back and the drawing is as before.
TEST(DocumentElements, BulkInsertThrowingHalfwayIsTakenBack) {
    CadDocument doc;
    for (int i = 0; i < 5; ++i) doc.AddLine(i, 0, i, 1);
    std::vector<ElementRecord> recs(40);
    for (size_t i = 0; i < recs.size(); ++i) recs[i].geom = LineGeom{double(i), 2, i + 1.0, 3};
    int added = 0;
    QObject::connect(&doc, &CadDocument::elementAdded, [&](int32_t) {
        // Thrown from inside the signal, so the seventh record is already in the drawing when
        // insertRecords is left.
        if (++added == 7) throw std::bad_alloc();
    });
    // The load object is destroyed while the exception leaves the block, before it is caught, so
    // the rollback is finished when the checks below run.
    EXPECT_THROW(
        {
            CadDocument::BulkLoad load(doc);
            doc.blockSignals(false);  // lets the handler hear the elements
            doc.insertRecords(std::move(recs), nullptr, {});
        },
        std::bad_alloc);
    EXPECT_EQ(added, 7);
    EXPECT_EQ(doc.elementCount(), 5);
    EXPECT_EQ(doc.lastElmNo(), 5);
    QString why;
    EXPECT_TRUE(doc.checkIndexes(&why)) << why.toStdString();
}

TEST(DocumentElements, PaletteDrawAreaAndLineTypes) {
    CadDocument doc;
    // The top byte is dropped when the colour is stored. Valid palette indexes are 0 to 31;
    // setting 32 is refused and reading -1 gives 0.
    EXPECT_TRUE(doc.SetColorPallet(31, 0xFFC8C8C8));
    EXPECT_EQ(doc.ColorPallet(31), 0x00C8C8C8u) << "0x00BBGGRR";
    EXPECT_FALSE(doc.SetColorPallet(32, 0));
    EXPECT_EQ(doc.ColorPallet(-1), 0u);

    // corners and scale are kept apart: changing one leaves the other
    ASSERT_TRUE(doc.SetDrawArea(0, 0, 841, 594, 1.0));
    double x1, y1, x2, y2, s;
    doc.GetDrawArea(x1, y1, x2, y2, s);
    ASSERT_TRUE(doc.SetDrawArea(x1, y1, x2, y2, 0.02));
    doc.GetDrawArea(x1, y1, x2, y2, s);
    EXPECT_EQ(x2, 841);
    EXPECT_EQ(s, 0.02);
    EXPECT_FALSE(doc.SetDrawArea(0, 0, 1, 1, 0)) << "a scale must be positive";
    doc.GetDrawArea(x1, y1, x2, y2, s);
    EXPECT_EQ(s, 0.02);

    // line types: 0 is solid; the names run out at some index
    int count = -1;
    std::vector<double> pattern;
    QString name;
    ASSERT_TRUE(doc.GetLineTypeInfo(0, count, pattern, name));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(name.isEmpty());
    int i = 1;
    // The first index without a line type returns false and clears the name, which is how callers
    // find the end of the list. The bound of 32 below allows at most 31 types besides solid.
    while (doc.GetLineTypeInfo(i, count, pattern, name)) {
        EXPECT_EQ(count, static_cast<int>(pattern.size()));
        EXPECT_GT(count, 0);
        ++i;
    }
    EXPECT_TRUE(name.isEmpty());
    EXPECT_LE(i, 32);
}

TEST(DocumentElements, ShippedPartFileMatchesTheBuiltInCheck) {
    CadDocument shipped, builtin;
    ASSERT_TRUE(shipped.LoadPartFile(QStringLiteral(QDMX_SOURCE_DIR) + "/samples/program/Check.Prt"));
    EXPECT_FALSE(builtin.LoadPartFile("/nonexistent/Check.Prt"));
    // The failed load must not disturb the built-in definition. at() throws if Check is missing on
    // either side, which fails the test instead of comparing two empty definitions.
    EXPECT_EQ(shipped.partDefinitions().at("Check"), builtin.partDefinitions().at("Check"));
}

namespace {

// The numbers in drawing order: back first, as the view paints them.
std::vector<int32_t> paintOrder(const CadDocument& doc) {
    std::vector<std::pair<int64_t, int32_t>> keys;
    doc.forEachRecord([&](const ElementRecord& r) { keys.emplace_back(r.zOrder, r.elmNo); });
    // Pairs sort by draw order key first and by element number where keys are equal: (5, 2), (3,
    // 7), (5, 1) gives 7, 1, 2.
    std::sort(keys.begin(), keys.end());
    std::vector<int32_t> out;
    for (const auto& k : keys) out.push_back(k.second);
    return out;
}

}  // namespace

// bringToFront draws as SetZOrder(1) on each listed element in turn, whatever
// the order before, and over many rounds (gaps used up, the list respaced).
TEST(DocumentElements, BringToFrontDrawsAsFrontingEachInTurn) {
    // The fixed seed makes the generator give the same numbers in every run, so a failing round
    // and pass can be repeated.
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        CadDocument mine, naive;
        const int n = 1 + static_cast<int>(rng() % 60);
        for (int i = 0; i < n; ++i) {
            mine.AddPoint(i, 0);
            naive.AddPoint(i, 0);
        }
        for (int pass = 0; pass < 30; ++pass) {
            // some plain order changes and new elements between the restacks
            for (int k = static_cast<int>(rng() % 4); k > 0; --k) {
                // Nothing is deleted and order changes keep the numbers, so every number from 1 to
                // lastElmNo() exists, and it means the same point in both drawings.
                const int32_t e = 1 + static_cast<int32_t>(rng() % mine.lastElmNo());
                const int z = rng() % 3 ? 1 : 2;
                EXPECT_EQ(mine.SetZOrder(e, z), naive.SetZOrder(e, z));
            }
            if (rng() % 2) {
                mine.AddPoint(0, 1);
                naive.AddPoint(0, 1);
            }
            std::vector<int32_t> list;
            for (int32_t e = 1; e <= mine.lastElmNo(); ++e)
                if (rng() % 3) list.push_back(e);
            std::shuffle(list.begin(), list.end(), rng);
            if (rng() % 2) std::sort(list.begin(), list.end());  // the usual layer order
            mine.bringToFront(list);
            // The element fronted last ends on top, so the list reads back to front: fronting 3
            // and then 1 leaves 1 in front of 3, and both in front of everything unlisted. The
            // orders are compared by number because the two drawings may reach them with different
            // keys.
            for (int32_t e : list) naive.SetZOrder(e, 1);
            ASSERT_EQ(paintOrder(mine), paintOrder(naive)) << "round " << round << " pass " << pass;
        }
    }
}

TEST(DocumentElements, BringToFrontMovesOnlyWhatIsOutOfPlace) {
    CadDocument doc;
    std::vector<int32_t> paints, outlines;
    auto restack = [&] {
        // Paints come first in the list and so lie beneath all outlines. The return value is the
        // number of elements whose key was changed.
        std::vector<int32_t> list = paints;
        list.insert(list.end(), outlines.begin(), outlines.end());
        return doc.bringToFront(list);
    };
    for (int room = 0; room < 300; ++room) {
        for (int i = 0; i < 4; ++i) outlines.push_back(doc.AddLine(room, i, room + 1, i));
        paints.push_back(doc.AddPoint(room, 0));
        doc.BeginCmd();
        // The new paint was added after the outlines and lies in front of them. One room has five
        // elements, so a larger count must mean a respacing of the complete list, for example 2 +
        // 8 = 10 in the second room.
        const int moved = restack();
        // a room's paint goes beneath every outline; now and then the list is respaced whole
        if (room > 0 && moved > 5) EXPECT_EQ(moved, static_cast<int>(paints.size() + outlines.size()));
        EXPECT_EQ(restack(), 0) << "a second restack changes nothing";
        doc.BeginCmd();
        if (room == 299) EXPECT_LE(doc.undoStepOrderCount(), 5) << "the last room's step holds its own elements";
    }
    const std::vector<int32_t> order = paintOrder(doc);
    std::vector<int32_t> expected = paints;
    expected.insert(expected.end(), outlines.begin(), outlines.end());
    EXPECT_EQ(order, expected);
}

// A range that throws (memory running out during a large load's index build)
// reaches the caller once every range has ended, as on one thread, instead
// of ending the program from a thread.
TEST(DocumentElements, ParallelRangesPassTheirExceptionOn) {
    // The first and the last index, so that the exception comes once from the first range and once
    // from the last.
    for (size_t bad : {size_t(0), size_t(99999)}) {
        // Plain ints, because the ranges write at the same time: separate ints may be written from
        // different threads, while vector<bool> packs its elements into shared words.
        std::vector<int> done(100000);
        EXPECT_THROW(inParallel(done.size(),
                                [&](size_t from, size_t to) {
                                    // The failing range marks all its entries before it throws.
                                    // The full count below therefore proves that inParallel waited
                                    // for the other ranges too, which matters because they write
                                    // to a local vector of the caller.
                                    for (size_t i = from; i < to; ++i) done[i] = 1;
                                    if (bad >= from && bad < to) throw std::bad_alloc();
                                }),
                     std::bad_alloc)
            << bad;
        EXPECT_EQ(std::count(done.begin(), done.end(), 1), 100000) << bad;
    }
}
