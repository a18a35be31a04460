// A long random session: the indexes agree with the records after every
// operation, and undo and redo walk back and forth through exactly the
// states the session passed at each BeginCmd.

#include "cad/document/cad_document.h"

#include <gtest/gtest.h>

#include <random>

using namespace qdmx::cad;

namespace {

// Drives one CadDocument through random edits and checks it against Snapshot copies of its
// contents. Records, system area, layers, group names and group members are compared whole, so a
// difference in order counts as a difference too. The edit loop collects a snapshot at a BeginCmd
// only when the contents changed, which pairs each step in the list with one Undo. The later loops
// walk that list down and up again, so they rely on the document standing at the last snapshot
// when they start.
struct Snapshot {
    std::vector<ElementRecord> records;
    QByteArray system;
    std::vector<LayerInfo> layers;
    std::vector<QString> groups;
    std::vector<std::pair<QString, std::vector<int32_t>>> members;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot snap(CadDocument& doc) {
    Snapshot s;
    doc.forEachRecord([&](const ElementRecord& r) { s.records.push_back(r); });
    s.system = doc.systemArea();
    s.layers.assign(doc.layers().begin(), doc.layers().end());
    s.groups = doc.groupNames();
    for (const QString& g : s.groups) s.members.emplace_back(g, doc.GroupElements(g).numbers());
    return s;
}

}  // namespace

TEST(DocumentRandom, IndexesHoldAndUndoRedoRetraceTheSession) {
    CadDocument doc;
    // The fixed seed repeats the same draws on each run; adding or removing a pick shifts every
    // later one.
    std::mt19937 rng(20261218);
    // Yields 0 to n - 1, so n must be positive.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto coord = [&] { return static_cast<double>(pick(2000)) / 10.0; };
    // Returns 0 while nothing is drawn, so the edits below also run with element number 0.
    auto anyElement = [&]() -> int32_t {
        const ElementList all = doc.DrawElements();
        return all.Count() ? all.ElmNo(pick(all.Count())) : 0;
    };
    const QString groups[] = {"", "_R1", "_R2", "_R1_A1", "_R2_F1"};

    // The first state is the untouched document, where the last Undo must arrive.
    std::vector<Snapshot> states{snap(doc)};
    QString why;
    for (int step = 0; step < 3000; ++step) {
        // The bound must match the number of cases, or a new case is never drawn.
        switch (pick(18)) {
        case 0: doc.AddLine(coord(), coord(), coord(), coord()); break;
        case 1: doc.AddArc2(coord(), coord(), 1 + pick(50), pick(360), pick(360)); break;
        case 2: doc.AddString(1, coord(), coord(), "文字"); break;
        case 3: doc.SetCurrentGroup(groups[pick(5)]); break;
        case 4: doc.SetGroup(anyElement(), groups[pick(5)]); break;
        case 5: doc.Delete(1, anyElement()); break;
        // Both draws may name the same element, so duplicates in a list are exercised as well.
        case 6: doc.Delete(2, {anyElement(), anyElement()}); break;
        case 7: doc.EditMove(2, {anyElement(), anyElement()}, 0, 0, pick(4) * 90, 1, pick(2), coord(), coord()); break;
        case 8: doc.EditCopy(1, {anyElement()}, 0, 0, 0, 1, pick(2) == 1, coord(), coord()); break;
        case 9: doc.ChangeElmAttr(anyElement(), pick(32), -1, -1, pick(4)); break;
        case 10: doc.AttrDirectChange(anyElement(), -1, pick(3), pick(3), -1); break;
        case 11: doc.DrawElement(anyElement()).SetUserAreaInt(pick(40), static_cast<int16_t>(pick(1000))); break;
        case 12: doc.SetUserAreaStr(pick(100), QString::number(pick(100000))); break;
        case 13: doc.SetLayerNoInfo(pick(4), QString::number(pick(3)), pick(2), pick(2), pick(2)); break;
        case 14: doc.DrawElement(anyElement()).SetVisible(pick(2)); break;
        case 15: doc.DrawElement(anyElement()).SetZOrder(1 + pick(2)); break;
        case 16: doc.AddSelect(anyElement()); break;
        case 17: {
            // the packed mask scan agrees with testing every element
            doc.ClearElementMask();
            // The last value is 4 or 11.
            if (pick(2)) doc.SetElementMask(1, 2, {2, 4 + 7 * pick(2)});
            if (pick(2)) doc.SetElementMask(3, 1, pick(32));
            if (pick(3) == 0) doc.SetElementMask(2, 2, {pick(4), pick(4)});
            std::vector<int32_t> want;
            // Collected in DrawElements order, so the comparison checks the order of
            // MaskedElements too.
            for (int32_t no : doc.DrawElements().numbers())
                if (doc.passesMask(no)) want.push_back(no);
            ASSERT_EQ(doc.MaskedElements().numbers(), want) << "step " << step;
            break;
        }
        }
        ASSERT_TRUE(doc.checkIndexes(&why)) << "after step " << step << ": " << why.toStdString();
        // About one step in twenty closes a command, giving roughly 150 over the session, below
        // the limit of 200 asserted later.
        if (pick(20) == 0) {
            doc.BeginCmd();
            Snapshot s = snap(doc);
            // A command that changed nothing must not add a state, since no Undo is expected for
            // it.
            if (!(s == states.back())) states.push_back(std::move(s));
        }
    }
    // Closes the edits made since the last BeginCmd in the loop.
    doc.BeginCmd();
    Snapshot last = snap(doc);
    if (!(last == states.back())) states.push_back(std::move(last));
    ASSERT_LT(states.size(), 200u) << "keep within the kept history";

    // Three states, for example, take two Undo calls, landing on states 1 and 0.
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(doc.Undo()) << i;
        ASSERT_TRUE(doc.checkIndexes(&why)) << why.toStdString();
        ASSERT_TRUE(snap(doc) == states[i - 1]) << "undo to state " << i - 1;
    }
    EXPECT_FALSE(doc.Undo());
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(doc.Redo()) << i;
        ASSERT_TRUE(doc.checkIndexes(&why)) << why.toStdString();
        ASSERT_TRUE(snap(doc) == states[i]) << "redo to state " << i;
    }
    EXPECT_FALSE(doc.Redo());
    // the box index built late agrees with one kept up to date
    const auto boxed = doc.elementsInBox(-1e6, -1e6, 1e6, 1e6);
    int withBox = 0;
    // Group records are left out of the count expected from the box query.
    doc.forEachRecord([&](const ElementRecord& r) { withBox += r.type() != ElmType::Group; });
    EXPECT_EQ(static_cast<int>(boxed.size()), withBox);
    // The query above has already run, so this line must reach the box index as an update.
    doc.AddLine(0, 0, 1, 1);
    EXPECT_EQ(static_cast<int>(doc.elementsInBox(-1e6, -1e6, 1e6, 1e6).size()), withBox + 1);
}
