// Groups, layers, element masks and the attribute stack.

#include "cad/document/cad_document.h"

#include <gtest/gtest.h>

#include <random>

using namespace qdmx::cad;

namespace {

// Names layer 0 and layers 100 to 106, all shown, none pickable and none working. The flags come
// in the order working, shown, pickable, which the getters keep when they fill w, s and p.
void initLayers(CadDocument& doc) {
    const char* names[] = {"Room", "Area", "Leng", "Part", "Fits", "Depth", "String"};
    doc.SetLayerNoInfo(0, "Read", false, true, false);
    // Room becomes 100, Area 101, Leng 102 and so on up to String at 106. The tests below use
    // these numbers directly, so the order of the names must stay.
    for (int i = 0; i < 7; ++i) doc.SetLayerNoInfo(100 + i, names[i], false, true, false);
}

int layerNo(const CadDocument& doc, const QString& name) {
    int n = -1;
    bool w, s, p;
    return doc.GetLayerNameInfo(name, n, w, s, p) ? n : -1;
}

}  // namespace

// SetCurrentGroup makes the group element by itself, so the working layer has to be chosen before
// it. Elements added while the group is current become members, and GroupElements lists them
// without the group element.
TEST(Groups, CurrentGroupCreatesGroupElementOnWorkingLayer) {
    CadDocument doc;
    initLayers(doc);
    doc.SetLayerNameInfo("Room", true, true, true);
    EXPECT_TRUE(doc.GroupElement("_R1").isNothing());
    EXPECT_TRUE(doc.GroupElements("_R1").isNothing()) << "a missing group is Nothing";

    doc.SetCurrentGroup("_R1");
    Element ge = doc.GroupElement("_R1");
    ASSERT_FALSE(ge.isNothing()) << "made at once, before any member";
    EXPECT_EQ(ge.Type(), 16);
    EXPECT_EQ(ge.Layer(), layerNo(doc, "Room"));
    EXPECT_EQ(ge.GetGroupData(), "_R1");
    QString name;
    EXPECT_TRUE(ge.GetGroupData(name));
    EXPECT_EQ(name, "_R1");
    ElementList members = doc.GroupElements("_R1");
    EXPECT_FALSE(members.isNothing());
    EXPECT_EQ(members.Count(), 0) << "an empty group exists with Count 0";

    const int32_t a = doc.AddLine(0, 0, 10, 0);
    const int32_t b = doc.AddLine(10, 0, 10, 10);
    doc.SetCurrentGroup("");
    const int32_t c = doc.AddLine(0, 0, 0, 10);
    members = doc.GroupElements("_R1");
    ASSERT_EQ(members.Count(), 2) << "the group element is not a member";
    EXPECT_EQ(members.Item(0).ElmNo(), a);
    EXPECT_EQ(members.Item(1).ElmNo(), b);
    EXPECT_EQ(doc.DrawElement(c).GetGroup(), "");
    EXPECT_TRUE(doc.GroupElements("_r1").isNothing()) << "names match exactly";
    EXPECT_TRUE(doc.DrawElement(a).GetGroupData().isEmpty()) << "only a group element has group data";

    // SetGroup moves and renumbers, and creates a missing group
    const int32_t c2 = doc.SetGroup(c, "_R1_A1");
    // A positive result is the number the element has after the move, and 0 is a refusal, as the
    // last expectation of this test shows.
    ASSERT_GT(c2, 0);
    EXPECT_FALSE(doc.GroupElement("_R1_A1").isNothing());
    EXPECT_EQ(doc.GroupElements("_R1_A1").Count(), 1);
    // a group element into its own group is accepted; another group is not
    const int32_t g2 = doc.SetGroup(ge.ElmNo(), "_R1");
    ASSERT_GT(g2, 0);
    EXPECT_EQ(doc.GroupElement("_R1").ElmNo(), g2);
    EXPECT_EQ(doc.SetGroup(g2, "_R9"), 0);
}

// A group lives as long as its group element: deleting members leaves it in place with Count 0,
// while deleting the group element ends it and frees the members that remain.
TEST(Groups, DeletingTheGroupElementEndsTheGroup) {
    CadDocument doc;
    doc.SetCurrentGroup("_R1");
    const int32_t a = doc.AddLine(0, 0, 10, 0);
    const int32_t b = doc.AddLine(10, 0, 10, 10);
    doc.SetCurrentGroup("");
    const int32_t g = doc.GroupElement("_R1").ElmNo();

    // a group outlives its last member
    ASSERT_TRUE(doc.Delete(2, {a, b}));
    EXPECT_FALSE(doc.GroupElement("_R1").isNothing());
    EXPECT_EQ(doc.GroupElements("_R1").Count(), 0);

    doc.SetCurrentGroup("_R2");
    const int32_t c = doc.AddLine(0, 0, 10, 0);
    doc.SetCurrentGroup("");
    ASSERT_TRUE(doc.Delete(1, doc.GroupElement("_R2")));
    EXPECT_TRUE(doc.GroupElements("_R2").isNothing());
    EXPECT_EQ(doc.DrawElement(c).GetGroup(), "") << "members leave the ended group";

    // the group element and its members in one call
    ASSERT_TRUE(doc.Delete(1, g));
    EXPECT_TRUE(doc.groupNames().empty());
}

// The layer lists follow every kind of change: edits in place on the same
// layer (which leave the list as it is), moves to another layer, renumbering,
// deletes, undo and redo.
TEST(Layers, LayerElementsFollowEditsInPlaceMovesAndUndo) {
    CadDocument doc;
    initLayers(doc);
    std::mt19937 rng(7);
    // Scans all records for the expected numbers and compares them with LayerElements, so content
    // and order both have to agree. No step puts anything on layer 0, whose list must stay empty.
    // The lambda returns nothing because the ASSERT macros need that.
    auto check = [&](int step) {
        for (int l : {0, 100, 101, 102}) {
            std::vector<int32_t> expected;
            doc.forEachRecord([&](const ElementRecord& r) {
                if (r.layer == l) expected.push_back(r.elmNo);
            });
            ASSERT_EQ(doc.LayerElements(l).numbers(), expected) << "layer " << l << " step " << step;
        }
        QString why;
        ASSERT_TRUE(doc.checkIndexes(&why)) << why.toStdString() << " step " << step;
    };
    const int layers[] = {100, 101, 102};
    const char* names[] = {"Room", "Area", "Leng"};
    for (int step = 0; step < 400; ++step) {
        const int32_t last = doc.lastElmNo();
        // Picks a number from 1 to last, for example 1 + 4 = 5 when last is 5, and 0 while there
        // is none. It may belong to an element already deleted; the results below are ignored, so
        // refused calls are part of the mix.
        const int32_t e = last > 0 ? 1 + static_cast<int32_t>(rng() % last) : 0;
        switch (rng() % 9) {
            case 0:
            case 1:
                doc.SetLayerNameInfo(names[rng() % 3], true, true, true);
                doc.AddLine(step, 0, step, 1);
                break;
            case 2: doc.SetVisible(e, rng() % 2 != 0); break;
            // -1 leaves an attribute as it is. This call changes the colour alone, so the element
            // stays on its layer and the layer list needs no change.
            case 3: doc.ChangeElmAttr(e, static_cast<int>(rng() % 8), -1, -1, -1); break;
            case 4: doc.ChangeElmAttr(e, -1, -1, -1, layers[rng() % 3]); break;
            case 5: doc.AttrDirectChange(e, -1, -1, -1, rng() % 2 ? layers[rng() % 3] : -1); break;
            case 6: doc.Delete(1, e); break;
            case 7: doc.Undo(); break;
            default: doc.Redo(); break;
        }
        // BeginCmd comes after about a third of the steps, so undo and redo meet runs of edits of
        // different length.
        if (rng() % 3 == 0) doc.BeginCmd();
        if (rng() % 4 == 0) check(step);  // reads in between tidy the lists
    }
    check(-1);
}

TEST(Layers, FlagsWorkingLayerAndLayerElements) {
    CadDocument doc;
    initLayers(doc);
    EXPECT_EQ(doc.GetLayerCount(), 256);
    QString name;
    bool w, s, p;
    ASSERT_TRUE(doc.GetLayerNoInfo(106, name, w, s, p));
    EXPECT_EQ(name, "String");
    EXPECT_FALSE(p);
    EXPECT_FALSE(doc.GetLayerNoInfo(256, name, w, s, p));
    int n;
    EXPECT_FALSE(doc.GetLayerNameInfo("NoSuch", n, w, s, p));
    EXPECT_FALSE(doc.SetLayerNameInfo("NoSuch", true, true, true));
    EXPECT_FALSE(doc.GetLayerNameInfo("", n, w, s, p)) << "unnamed layers are not found by name";

    // one working layer at a time, and it takes the new elements
    ASSERT_TRUE(doc.SetLayerNameInfo("Area", true, true, true));
    ASSERT_TRUE(doc.SetLayerNameInfo("Leng", true, true, true));
    ASSERT_TRUE(doc.GetLayerNameInfo("Area", n, w, s, p));
    EXPECT_FALSE(w);
    ASSERT_TRUE(doc.GetLayerNameInfo("Leng", n, w, s, p));
    EXPECT_TRUE(w);
    EXPECT_TRUE(s);
    EXPECT_TRUE(p);
    // clearing the working flag keeps the current layer
    ASSERT_TRUE(doc.SetLayerNameInfo("Leng", false, true, true));
    const int32_t l = doc.AddLine(0, 0, 5, 0);
    EXPECT_EQ(doc.DrawElement(l).Layer(), 102);

    doc.DrawElement(l).SetVisible(false);
    ElementList le = doc.LayerElements(102);
    ASSERT_EQ(le.Count(), 1) << "hidden elements included";
    EXPECT_FALSE(doc.LayerElements(7).isNothing()) << "an empty layer is an empty list";
    EXPECT_EQ(doc.LayerElements(7).Count(), 0);
    EXPECT_TRUE(doc.LayerElements(300).isNothing());
    // Colour and layer change in one call and the two -1 arguments leave the rest alone. The
    // element keeps its number through this, since l still finds it below, unlike SetGroup, which
    // renumbers.
    ASSERT_TRUE(doc.ChangeElmAttr(l, 31, -1, -1, 0));
    EXPECT_EQ(doc.LayerElements(102).Count(), 0);
    EXPECT_EQ(doc.LayerElements(0).Count(), 1);
    EXPECT_EQ(doc.DrawElement(l).Color(), 31);
    EXPECT_FALSE(doc.ChangeElmAttr(l, 32, -1, -1, -1)) << "palette has 32 entries";
}

// Condition 1 tests the element type and condition 2 the layer. The second argument is the number
// of values that follow. Setting another condition narrows the result, and the older one stays
// until ClearElementMask.
TEST(Masks, ConditionsAndTogetherValuesOr) {
    CadDocument doc;
    initLayers(doc);
    doc.SetLayerNoInfo(100, "Room", true, true, true);
    doc.SetCurrentGroup("_R1");                    // group element on Room
    const int32_t line = doc.AddLine(0, 0, 1, 0);  // Room
    const int32_t arc = doc.AddArc2(0, 0, 1, 0, 90);
    doc.SetCurrentGroup("");
    doc.SetLayerNoInfo(101, "Area", true, true, true);
    doc.SetCurrentGroup("_R1_A1");                 // group element on Area
    doc.SetLineColor(7);
    const int32_t txt = doc.AddString(1, 0.0, 0.0, "x");
    doc.SetCurrentGroup("");
    const int32_t room = doc.GroupElement("_R1").ElmNo();
    const int32_t item = doc.GroupElement("_R1_A1").ElmNo();

    auto masked = [&] { return doc.MaskedElements().numbers(); };
    doc.ClearElementMask();
    EXPECT_EQ(masked().size(), 5u) << "no condition passes everything";
    doc.SetElementMask(1, 1, 16);                  // a single value, not a list
    doc.SetElementMask(2, 1, std::vector<int>{100});
    // Type 16 alone gives room and item, layer 100 alone gives room, line and arc; only room meets
    // both.
    EXPECT_EQ(masked(), (std::vector<int32_t>{room}));
    doc.ClearElementMask();
    doc.SetElementMask(1, 3, {2, 4, 11});
    EXPECT_EQ(masked(), (std::vector<int32_t>{line, arc, txt}));
    // Added on top of the type condition. The group element item is on layer 101 too, but its type
    // 16 is not among 2, 4 and 11.
    doc.SetElementMask(2, 2, {101, 102});
    EXPECT_EQ(masked(), (std::vector<int32_t>{txt}));
    doc.ClearElementMask();
    doc.SetElementMask(1, 1, 16);
    doc.SetElementMask(2, 4, {100, 101, 102, 103});
    EXPECT_EQ(masked(), (std::vector<int32_t>{room, item}));
    doc.ClearElementMask();
    doc.SetElementMask(2, 0, std::vector<int>{});
    EXPECT_TRUE(masked().empty()) << "a condition with no values passes nothing";
    // the mask persists and does not depend on layer flags
    doc.ClearElementMask();
    doc.SetElementMask(1, 1, 2);
    doc.SetLayerNoInfo(100, "Room", false, false, false);
    doc.DrawElement(line).SetVisible(false);
    EXPECT_EQ(masked(), (std::vector<int32_t>{line}));
    EXPECT_FALSE(doc.SetElementMask(6, 1, 1));
}

// Each push saves the whole current state and each pop brings back the newest one saved. The outer
// state is colour 5, Room and _R1; the middle one is colour 12, Read and _R1_A1; the innermost
// values are dropped by the first pop.
TEST(AttrStack, NestedPushPopRestoresAttributesGroupLayerAndFlags) {
    CadDocument doc;
    initLayers(doc);
    doc.SetLayerNameInfo("Room", true, true, true);
    doc.SetLineColor(5);
    doc.SetTextHeightD(80.4);
    doc.SetCurrentGroup("_R1");

    doc.PushAttr();
    doc.SetLineColor(12);
    doc.SetLayerNameInfo("Read", true, true, true);
    doc.SetCurrentGroup("_R1_A1");
    doc.PushAttr();
    doc.SetLineColor(3);
    doc.SetTextAngle(380);
    // Hides Fits as well as making it the working layer, so the pop has a layer flag to restore
    // and not only the choice of layer.
    doc.SetLayerNameInfo("Fits", true, false, false);
    doc.SetCurrentGroup("");
    EXPECT_EQ(doc.attrDepth(), 2);
    doc.PopAttr();
    EXPECT_EQ(doc.LineColor(), 12);
    EXPECT_EQ(doc.GetCurrentGroup(), "_R1_A1");
    EXPECT_DOUBLE_EQ(doc.TextAngle(), 0);
    int n;
    bool w, s, p;
    doc.GetLayerNameInfo("Read", n, w, s, p);
    EXPECT_TRUE(w) << "the working layer comes back";
    doc.GetLayerNameInfo("Fits", n, w, s, p);
    EXPECT_TRUE(s) << "layer flags come back";
    doc.PopAttr();
    EXPECT_EQ(doc.LineColor(), 5);
    EXPECT_EQ(doc.GetCurrentGroup(), "_R1");
    EXPECT_EQ(doc.TextHeight(), 80) << "integer text size is rounded";
    EXPECT_DOUBLE_EQ(doc.TextHeightD(), 80.4);
    doc.GetLayerNameInfo("Read", n, w, s, p);
    // Read was made pickable between the two pushes. The outer state was saved before that, with
    // the flag still off from initLayers.
    EXPECT_FALSE(p);
    doc.GetLayerNameInfo("Room", n, w, s, p);
    EXPECT_TRUE(w);

    const int before = doc.elementCount();
    doc.PopAttr();  // unmatched: nothing happens
    EXPECT_EQ(doc.LineColor(), 5);
    EXPECT_EQ(doc.elementCount(), before);

    // a Clear inside the bracket keeps flags set after it
    doc.PushAttr();
    doc.Clear();
    doc.SetLayerNameInfo("Read", false, false, false);
    doc.PopAttr();
    doc.GetLayerNameInfo("Read", n, w, s, p);
    // Read was shown in the state saved by the push. That older value must not overwrite the one
    // given after Clear.
    EXPECT_FALSE(s);
}

// SetElmAttr goes from an element to the current attributes: it makes the settings the element was
// added with current again. The hatch setting is left alone.
TEST(AttrStack, SetElmAttrCopiesLayerGroupTextNotHatch) {
    CadDocument doc;
    initLayers(doc);
    doc.SetLayerNameInfo("String", true, true, true);
    doc.SetCurrentGroup("_R3");
    doc.SetTextColor(14);
    doc.SetTextAngle(200);
    doc.SetTextHeightD(150);
    doc.SetTextPosition(4);
    const int32_t t = doc.AddString(1, 5.0, 5.0, "居間");
    // From here the group, the working layer and the angle are moved away from what the text
    // holds, so their checks after SetElmAttr cannot pass on leftovers.
    doc.SetCurrentGroup("");
    doc.SetLayerNameInfo("Read", true, true, true);
    doc.SetTextAngle(0);
    doc.SetHatchInfo("HATCH.INI", "斜線", 45, 0.5);
    ASSERT_TRUE(doc.SetElmAttr(t));
    EXPECT_EQ(doc.TextColor(), 14);
    EXPECT_DOUBLE_EQ(doc.TextAngle(), 200);
    EXPECT_EQ(doc.TextHeight(), 150);
    EXPECT_EQ(doc.TextPosition(), 4);
    EXPECT_EQ(doc.GetCurrentGroup(), "_R3");
    int n;
    bool w, s, p;
    doc.GetLayerNameInfo("String", n, w, s, p);
    EXPECT_TRUE(w);
    QString hn;
    double ha, hs;
    doc.GetHatchInfo("HATCH.INI", hn, ha, hs);
    EXPECT_EQ(hn, "斜線") << "the hatch setting is not copied";
    EXPECT_FALSE(doc.SetElmAttr(99999));
}
