// The element clipboard: copy and paste within and between drawings, with
// user areas and groups, fresh numbers and the base point.

#include "cad/document/cad_document.h"
#include "cad/document/clipboard.h"
#include "cad/document/native_file.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace qdmx::cad;

namespace {

const QString kMarker = QStringLiteral("CLIPBORD_COPY_POINT=100,50");

// A room as the room copy collects it: a group element with its record,
// two outline lines with order numbers, a name text; plus the marker point.
struct Room {
    int32_t groupElm = 0;
    std::vector<int32_t> members;
    int32_t marker = 0;
};

Room makeRoom(CadDocument& doc, const QString& group) {
    Room r;
    doc.SetLayerNoInfo(100, QStringLiteral("Room"), true, true, true);
    doc.SetCurrentGroup(group);
    r.groupElm = doc.GroupElement(group).ElmNo();
    doc.SetElmUserAreaStr(r.groupElm, 0, QStringLiteral("居間"));
    doc.SetElmUserAreaInt(r.groupElm, 7, 5);
    doc.SetElmUserAreaDouble(r.groupElm, 3168, 2.5);
    r.members.push_back(doc.AddLine(100, 50, 1000, 50));
    doc.SetElmUserAreaInt(r.members.back(), 0, 1);
    r.members.push_back(doc.AddLine(1000, 50, 1000, 900));
    doc.SetElmUserAreaInt(r.members.back(), 0, 2);
    r.members.push_back(doc.AddString(1, 500, 500, QStringLiteral("居間")));
    doc.DrawElement(r.members[1]).SetVisible(false);
    doc.SetCurrentGroup(QString());
    r.marker = doc.AddPoint(100, 50);
    doc.SetElmUserAreaStr(r.marker, 0, kMarker);
    return r;
}

std::vector<int32_t> numbersAbove(CadDocument& doc, int32_t last) {
    std::vector<int32_t> out;
    const ElementList all = doc.DrawElements();
    for (int i = 0; i < all.Count(); ++i)
        if (all.ElmNo(i) > last) out.push_back(all.ElmNo(i));
    return out;
}

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override { src.ClearClipboard(); }
    void TearDown() override { src.ClearClipboard(); }

    bool copyRoom(const Room& r, double bx = 100, double by = 50) {
        std::vector<int32_t> list = r.members;
        list.push_back(r.marker);
        return src.CopyToClipboard(static_cast<int>(list.size()), list, bx, by);
    }

    CadDocument src;
};

}  // namespace

TEST_F(Clipboard, PasteIntoAnotherDrawingBringsUserAreasAndGroups) {
    const Room room = makeRoom(src, QStringLiteral("_R5"));
    EXPECT_FALSE(src.CanPaste());
    ASSERT_TRUE(copyRoom(room)) << LastFileError(src).toStdString();
    EXPECT_TRUE(src.CanPaste());

    CadDocument dst;
    for (int i = 0; i < 10; ++i) dst.AddLine(0, i, 10, i);
    const int32_t last = dst.lastElmNo();
    EXPECT_TRUE(dst.CanPaste()) << "the clipboard is shared between drawings";
    dst.BeginCmd();
    ASSERT_TRUE(dst.PasteFromClipboard(0, 0, 0, 1)) << LastFileError(dst).toStdString();

    const std::vector<int32_t> pasted = numbersAbove(dst, last);
    ASSERT_EQ(pasted.size(), 5u) << "group element, three members and the marker";
    EXPECT_EQ(dst.elementCount(), 15);

    // the missing group came with its group element and record
    const Element ge = dst.GroupElement(QStringLiteral("_R5"));
    ASSERT_FALSE(ge.isNothing());
    EXPECT_GT(ge.ElmNo(), last);
    EXPECT_EQ(ge.GetUserAreaStr(0), QStringLiteral("居間"));
    EXPECT_EQ(ge.GetUserAreaInt(7), 5);
    EXPECT_EQ(ge.GetUserAreaDouble(3168), 2.5);
    EXPECT_EQ(ge.GetUserAreaSize(), src.GetElmUserAreaSize(room.groupElm));
    EXPECT_EQ(dst.GroupElements(QStringLiteral("_R5")).Count(), 3);

    // members in the listed order, moved by the base point, user areas byte for byte
    const std::vector<int32_t> members = dst.GroupElements(QStringLiteral("_R5")).numbers();
    for (size_t i = 0; i < members.size(); ++i) {
        const ElementRecord* a = src.record(room.members[i]);
        const ElementRecord* b = dst.record(members[i]);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->userArea, b->userArea) << i;
        EXPECT_EQ(a->typeCode(), b->typeCode()) << i;
        EXPECT_EQ(a->visible, b->visible) << i;
        EXPECT_EQ(a->layer, b->layer) << i;
    }
    double x1, y1, x2, y2;
    ASSERT_TRUE(dst.GetLineData(members[0], x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(x1, 0);
    EXPECT_DOUBLE_EQ(y1, 0);
    EXPECT_DOUBLE_EQ(x2, 900);
    EXPECT_DOUBLE_EQ(y2, 0);
    EXPECT_FALSE(dst.DrawElement(members[1]).Visible());

    // the marker is the last pasted element and keeps its text
    const Element marker = dst.DrawElement(pasted.back());
    EXPECT_EQ(marker.Type(), 1);
    EXPECT_EQ(marker.GetUserAreaStr(0), kMarker);
    double mx, my;
    ASSERT_TRUE(marker.GetPointData(mx, my));
    EXPECT_DOUBLE_EQ(mx, 0);
    EXPECT_DOUBLE_EQ(my, 0);

    // the pasted stacking follows the listed order, in front of what was there
    EXPECT_GT(dst.GetDrawOrder(members[0]), dst.GetDrawOrder(last));
    EXPECT_LT(dst.GetDrawOrder(members[0]), dst.GetDrawOrder(members[2]));

    // the paste is one undo step
    dst.BeginCmd();
    ASSERT_TRUE(dst.Undo());
    EXPECT_EQ(dst.elementCount(), 10);
    EXPECT_TRUE(dst.GroupElement(QStringLiteral("_R5")).isNothing());
}

TEST_F(Clipboard, PasteIntoTheSameDrawingJoinsTheExistingGroup) {
    const Room room = makeRoom(src, QStringLiteral("_R5"));
    ASSERT_TRUE(copyRoom(room));
    const int32_t last = src.lastElmNo();
    ASSERT_TRUE(src.PasteFromClipboard(0, 0, 0, 1));
    const std::vector<int32_t> pasted = numbersAbove(src, last);
    EXPECT_EQ(pasted.size(), 4u) << "the existing group keeps its only group element";
    EXPECT_EQ(src.GroupElement(QStringLiteral("_R5")).ElmNo(), room.groupElm);
    EXPECT_EQ(src.GroupElements(QStringLiteral("_R5")).Count(), 6);
    // a second paste gives new numbers again
    const int32_t last2 = src.lastElmNo();
    ASSERT_TRUE(src.PasteFromClipboard(10, 10, 0, 1));
    EXPECT_EQ(numbersAbove(src, last2).size(), 4u);
}

TEST_F(Clipboard, BasePointAngleAndScalePlaceThePaste) {
    const int32_t l = src.AddLine(100, 50, 110, 50);
    ASSERT_TRUE(src.CopyToClipboard(1, {l}, 100, 50));
    CadDocument dst;
    ASSERT_TRUE(dst.PasteFromClipboard(500, 500, 90, 2));
    double x1, y1, x2, y2;
    ASSERT_TRUE(dst.GetLineData(dst.lastElmNo(), x1, y1, x2, y2));
    EXPECT_NEAR(x1, 500, 1e-9);
    EXPECT_NEAR(y1, 500, 1e-9);
    EXPECT_NEAR(x2, 500, 1e-9);
    EXPECT_NEAR(y2, 520, 1e-9);
}

TEST_F(Clipboard, RefusalsChangeNothing) {
    const int32_t l = src.AddLine(0, 0, 1, 1);
    CadDocument dst;
    dst.AddPoint(1, 1);

    // nothing on the clipboard
    EXPECT_FALSE(dst.CanPaste());
    EXPECT_FALSE(dst.PasteFromClipboard(0, 0, 0, 1));
    EXPECT_FALSE(LastFileError(dst).isEmpty());

    // nothing to copy: the clipboard keeps what it held
    EXPECT_FALSE(src.CopyToClipboard(0, {l}, 0, 0));
    EXPECT_FALSE(src.CopyToClipboard(1, {9999}, 0, 0));
    EXPECT_FALSE(src.CanPaste());

    // a copy, then ClearClipboard
    ASSERT_TRUE(src.CopyToClipboard(1, {l}, 0, 0));
    EXPECT_TRUE(dst.CanPaste());
    dst.ClearClipboard();
    EXPECT_FALSE(src.CanPaste());

    // foreign bytes under our type are refused
    for (const QByteArray& junk : {QByteArray("not elements"), QByteArray(4096, '\x01')}) {
        auto* md = new QMimeData;
        md->setData(QLatin1String(kElementMimeType), junk);
        QGuiApplication::clipboard()->setMimeData(md);
        EXPECT_TRUE(dst.CanPaste());
        EXPECT_FALSE(dst.PasteFromClipboard(0, 0, 0, 1));
        EXPECT_EQ(dst.elementCount(), 1);
    }
    // and so is a placement that cannot be computed
    ASSERT_TRUE(src.CopyToClipboard(1, {l}, 0, 0));
    EXPECT_FALSE(dst.PasteFromClipboard(0, 0, 0, 0));
    EXPECT_FALSE(dst.PasteFromClipboard(std::nan(""), 0, 0, 1));
    EXPECT_EQ(dst.elementCount(), 1);
}
