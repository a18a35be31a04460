// Undo and redo over adds, deletes, moves, user-area writes and layers.

#include "cad/document/cad_document.h"

#include <gtest/gtest.h>

using namespace qdmx::cad;

namespace {

// Everything undo must put back, as one comparable value.
struct Snapshot {
    // Records are compared whole and in the order of the walk, so a step that put back the right
    // elements in another order would still fail the comparison.
    std::vector<ElementRecord> records;
    // The drawing's own user area, the bytes that doc.SetUserAreaInt and doc.SetUserAreaStr write.
    QByteArray system;
    std::vector<LayerInfo> layers;
    std::vector<QString> groups;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Copies everything out of the document, so a snapshot keeps its values while later edits, undos
// and redos change the records it was taken from.
Snapshot snap(const CadDocument& doc) {
    Snapshot s;
    doc.forEachRecord([&](const ElementRecord& r) { s.records.push_back(r); });
    s.system = doc.systemArea();
    s.layers.assign(doc.layers().begin(), doc.layers().end());
    s.groups = doc.groupNames();
    return s;
}

}  // namespace

// Takes a snapshot at each step boundary (s0, s1, s2), then walks back and forth and expects the
// same values at the same boundaries. Undo goes s2, s1, s0 and redo goes s1, s2; one more call in
// either direction must return false.
TEST(Undo, StepsAcrossAddsDeletesMovesAndUserAreas) {
    CadDocument doc;
    // Nothing has changed yet, so this boundary leaves no step. If it did, the third Undo further
    // down would succeed instead of returning false.
    doc.BeginCmd();
    const Snapshot s0 = snap(doc);

    // step 1: a room group with two lines and its record
    doc.SetCurrentGroup("_R1");
    // Both lines are added while "_R1" is the current group and so belong to it. The group is
    // reset before the record is written, so that later additions stay outside it.
    const int32_t a = doc.AddLine(0, 0, 10, 0);
    const int32_t b = doc.AddLine(10, 0, 10, 10);
    doc.SetCurrentGroup("");
    doc.GroupElement("_R1").SetUserAreaStr(9, "居間");
    doc.SetUserAreaInt(2790, 4);
    doc.BeginCmd();
    const Snapshot s1 = snap(doc);

    // step 2: move one line, delete the other, rewrite the record
    ASSERT_TRUE(doc.EditMove(1, {a}, 0, 0, 90, 1, false, 0, 0));
    ASSERT_TRUE(doc.Delete(1, b));
    doc.GroupElement("_R1").SetUserAreaStr(9, "台所");
    doc.SetUserAreaInt(2790, 5);
    doc.SetLayerNoInfo(100, "Room", false, true, true);
    doc.BeginCmd();
    const Snapshot s2 = snap(doc);
    // Highest number used up to the end of step 2. It is kept because undo takes elements away but
    // must not make their numbers free for reuse.
    const int32_t last = doc.lastElmNo();

    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(snap(doc), s1);
    EXPECT_EQ(doc.GroupElement("_R1").GetUserAreaStr(9), "居間");
    EXPECT_FALSE(doc.DrawElement(a).isNothing()) << "the old number comes back with its element";
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(snap(doc), s0);
    EXPECT_TRUE(doc.GroupElement("_R1").isNothing());
    EXPECT_FALSE(doc.Undo()) << "nothing left";

    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(snap(doc), s1);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(snap(doc), s2);
    EXPECT_FALSE(doc.Redo());
    // The group held lines a and b; after both redos b is deleted again, which leaves one. The
    // group's own element is not counted.
    EXPECT_EQ(doc.GroupElements("_R1").Count(), 1);

    // a new element after the undo still takes a fresh number
    ASSERT_TRUE(doc.Undo());
    // The redo of step 2 is still pending here. This add both checks the numbering and drops that
    // redo, even though no BeginCmd has closed the new step yet.
    const int32_t c = doc.AddPoint(0, 0);
    EXPECT_GT(c, last);
    EXPECT_FALSE(doc.Redo()) << "a change after undo drops the redo steps";
}

// Four boundaries produce one step: the first closes the add, the next two find no change, and the
// last finds changes that cancel out. So one Undo works and the second returns false.
TEST(Undo, EmptyStepsAreNotKeptAndNetZeroChangesVanish) {
    CadDocument doc;
    const int32_t a = doc.AddLine(0, 0, 1, 0);
    doc.BeginCmd();
    doc.BeginCmd();
    doc.BeginCmd();
    // a step that changes and restores (unhide for one pick) is no step
    doc.DrawElement(a).SetVisible(false);
    doc.DrawElement(a).SetVisible(true);
    doc.PushAttr();
    // PopAttr puts layer 3 back to what PushAttr saved, so the layers compare equal at the
    // boundary and add nothing to the step.
    doc.SetLayerNoInfo(3, "", false, true, true);
    doc.PopAttr();
    doc.BeginCmd();
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(doc.DrawElement(a).isNothing()) << "the one real step was the add";
    EXPECT_FALSE(doc.Undo());
}

TEST(Undo, OpenStepIsClosedByUndoAndStepMemoryFollowsTheChange) {
    CadDocument doc;
    for (int i = 0; i < 1000; ++i) doc.AddLine(i, 0, i, 1);
    doc.BeginCmd();
    const int32_t l = doc.AddLine(0, 5, 1, 5);
    doc.DrawElement(l).SetUserAreaInt(0, 9);
    ASSERT_TRUE(doc.Undo()) << "undo closes the open step first";
    ASSERT_TRUE(doc.Redo());
    // The redone step was already closed by the Undo before it, so these two writes open a step of
    // their own and do not merge into the one that added l.
    doc.DrawElement(l).SetUserAreaInt(0, 1);
    doc.DrawElement(5).SetUserAreaInt(0, 2);
    doc.BeginCmd();
    EXPECT_EQ(doc.undoStepElementCount(), 2) << "two records, not the drawing";
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.DrawElement(l).GetUserAreaInt(0), 9);
    // The area returns to zero length, not to two zero bytes: undo restores the former record and
    // does not just write the old value back.
    EXPECT_EQ(doc.DrawElement(5).GetUserAreaSize(), 0);
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(doc.DrawElement(l).isNothing());
    EXPECT_EQ(doc.DrawElement(5).GetUserAreaSize(), 0);
    EXPECT_EQ(doc.elementCount(), 1000);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.DrawElement(l).GetUserAreaInt(0), 9);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.DrawElement(l).GetUserAreaInt(0), 1);
    EXPECT_EQ(doc.DrawElement(5).GetUserAreaInt(0), 2);
}

// Covers both kinds of history at once: the add is in a closed step, the write to the drawing area
// is still in the open one. Clear has to discard both, or the Undo after it would find something
// to take back.
TEST(Undo, ClearDropsHistory) {
    CadDocument doc;
    doc.AddLine(0, 0, 1, 1);
    doc.BeginCmd();
    doc.SetUserAreaStr(0, "図面");
    doc.Clear();
    EXPECT_EQ(doc.GetUserAreaSize(), 0) << "the drawing area is emptied";
    EXPECT_FALSE(doc.Undo());
    EXPECT_EQ(doc.elementCount(), 0);
}

TEST(Undo, DrawOrderChangesAreRecordedAsTheOrderAlone) {
    CadDocument doc;
    std::vector<int32_t> lines;
    for (int i = 0; i < 50; ++i) lines.push_back(doc.AddLine(i, 0, i, 1));
    doc.BeginCmd();
    const Snapshot s0 = snap(doc);
    // Each line goes to the front in turn, so the lines keep their order among themselves and
    // lines[0] ends up lowest of those raised. That makes it the one to compare with lines[3],
    // which is then sent behind.
    for (int32_t n : lines) ASSERT_TRUE(doc.SetZOrder(n, 1));
    ASSERT_TRUE(doc.SetZOrder(lines[3], 2));
    // an element first brought to the front and then changed is recorded whole, once
    ASSERT_TRUE(doc.DrawElement(lines[7]).SetUserAreaInt(0, 4));
    ASSERT_TRUE(doc.BeginCmd());
    EXPECT_EQ(doc.undoStepElementCount(), 1);
    // 50 lines changed order; lines[7] is counted as a whole record instead, which leaves 49.
    // lines[3] moved twice but counts once.
    EXPECT_EQ(doc.undoStepOrderCount(), 49);
    const Snapshot s1 = snap(doc);
    EXPECT_LT(doc.GetDrawOrder(lines[3]), doc.GetDrawOrder(lines[0]));

    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(snap(doc), s0) << "orders and the record as they were";
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(snap(doc), s1);
    // an open order change is closed and undone like any other
    const double z = doc.GetDrawOrder(lines[0]);
    ASSERT_TRUE(doc.SetZOrder(lines[0], 1));
    EXPECT_GT(doc.GetDrawOrder(lines[0]), z);
    ASSERT_TRUE(doc.Undo()) << "closes the order step and undoes it";
    // Exact equality on a double is intended: undo puts back the stored order value and does not
    // work out a new one.
    EXPECT_EQ(doc.GetDrawOrder(lines[0]), z);
}

// Two documents of one window: a step is what changed on either between two
// boundaries, undone and redone on both.
TEST(Undo, SharedHistorySpansBothDocuments) {
    CadDocument plan, elev;
    // From here on both documents use one list of steps, so BeginCmd, Undo and Redo may be called
    // on either with the same effect.
    elev.shareUndoHistory(plan);
    const int32_t p = plan.AddLine(0, 0, 10, 0);
    elev.AddLine(0, 0, 0, 10);
    plan.BeginCmd();
    const Snapshot p1 = snap(plan), e1 = snap(elev);

    // one take-off: the item in the elevation, its twin in the plan
    elev.SetCurrentGroup("_R1_L1");
    elev.AddLine(0, 0, 5, 5);
    elev.SetCurrentGroup("");
    elev.GroupElement("_R1_L1").SetUserAreaStr(0, "壁");
    plan.SetCurrentGroup("_R1_L1");
    plan.AddLine(0, 0, 5, 0);
    plan.SetCurrentGroup("");
    plan.GroupElement("_R1_L1").SetUserAreaStr(0, "壁");
    plan.DrawElement(p).SetUserAreaInt(0, 3);
    ASSERT_TRUE(elev.BeginCmd()) << "a boundary on either view closes the step of both";
    // BeginCmd returns whether it closed a step with changes. The call on elev has just closed the
    // shared one, so nothing is left for plan.
    EXPECT_FALSE(plan.BeginCmd());
    const Snapshot p2 = snap(plan), e2 = snap(elev);

    ASSERT_TRUE(elev.Undo());
    EXPECT_EQ(snap(plan), p1);
    EXPECT_EQ(snap(elev), e1);
    EXPECT_TRUE(plan.canRedo());
    ASSERT_TRUE(plan.Redo());
    EXPECT_EQ(snap(plan), p2);
    EXPECT_EQ(snap(elev), e2);

    // a new drawing in one view drops its part only; the other still undoes
    elev.Clear();
    ASSERT_TRUE(plan.Undo());
    EXPECT_EQ(snap(plan), p1);
    EXPECT_EQ(elev.elementCount(), 0);
    // This is the first step, which held a line of each document. Its elevation part went with
    // Clear, so only the plan's line is taken back and elev stays empty.
    ASSERT_TRUE(plan.Undo());
    EXPECT_EQ(plan.elementCount(), 0);
    EXPECT_FALSE(elev.Undo());
}

TEST(Undo, TheStepLimitDropsTheOldestStepOfBothDocuments) {
    CadDocument plan, elev;
    elev.shareUndoHistory(plan);
    constexpr int kSteps = 205;
    // Each pass adds one point to each document and closes one shared step. The boundary comes
    // from elev for even i and from plan for odd i, so the limit is tested on steps closed from
    // both sides.
    for (int i = 0; i < kSteps; ++i) {
        plan.AddPoint(i, 0);
        elev.AddPoint(i, 1);
        (i % 2 ? plan : elev).BeginCmd();
    }
    int undone = 0;
    while (plan.Undo()) {
        ++undone;
        EXPECT_EQ(plan.elementCount(), elev.elementCount()) << "after " << undone << " undos";
    }
    EXPECT_EQ(undone, 200);
    // 205 steps against a limit of 200: the five oldest can no longer be undone, so their 5 points
    // stay in each document.
    EXPECT_EQ(plan.elementCount(), kSteps - 200);
    EXPECT_EQ(elev.elementCount(), kSteps - 200);
    EXPECT_FALSE(elev.Undo());
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(elev.Redo());
    EXPECT_EQ(plan.elementCount(), kSteps);
    EXPECT_EQ(elev.elementCount(), kSteps);
}

TEST(Undo, AMemberGoneLeavesTheOthersHistory) {
    CadDocument plan;
    plan.AddPoint(0, 0);
    {
        // Lives only to the end of this block. The step closed inside it then refers to a document
        // that no longer exists, and Undo and Redo on plan must work without it.
        CadDocument elev;
        elev.shareUndoHistory(plan);
        plan.AddPoint(1, 0);
        elev.AddPoint(1, 1);
        plan.BeginCmd();
    }
    ASSERT_TRUE(plan.Undo());
    // The point added before sharing was still in plan's open step, so joining the histories did
    // not close it and one Undo removes both points.
    EXPECT_EQ(plan.elementCount(), 0) << "the one step held both adds of the plan";
    ASSERT_TRUE(plan.Redo());
    EXPECT_EQ(plan.elementCount(), 2);
}
