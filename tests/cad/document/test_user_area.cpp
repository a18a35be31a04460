// User areas of elements and of the drawing: typed fields by byte offset.

#include "cad/document/cad_document.h"

#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qdmx::cad;

TEST(UserArea, TypedRoundTripsOnElementAndDrawing) {
    CadDocument doc;
    Element e = doc.DrawElement(doc.AddLine(0, 0, 1, 0));
    struct Case {
        int off;
        int16_t i;
        int32_t l;
        double d;
    };
    // The three types are written to the same offset one after another, each over the last, so
    // every value is read back before the next write. Offsets 37 and 1001 show that fields need no
    // alignment.
    for (const Case& c : {Case{0, -1, INT32_MIN, -0.0}, Case{37, INT16_MAX, 0x7FFFFFFF, 1e300},
                          Case{1001, INT16_MIN, -2, std::numeric_limits<double>::denorm_min()}}) {
        ASSERT_TRUE(e.SetUserAreaInt(c.off, c.i));
        EXPECT_EQ(e.GetUserAreaInt(c.off), c.i);
        ASSERT_TRUE(e.SetUserAreaLong(c.off, c.l));
        EXPECT_EQ(e.GetUserAreaLong(c.off), c.l);
        ASSERT_TRUE(e.SetUserAreaDouble(c.off, c.d));
        EXPECT_EQ(e.GetUserAreaDouble(c.off), c.d);
        ASSERT_TRUE(doc.SetUserAreaDouble(c.off, c.d));
        EXPECT_EQ(doc.GetUserAreaDouble(c.off), c.d);
    }
    // The area reaches to the end of the furthest field: offset 1001 plus 8 bytes for the double.
    EXPECT_EQ(e.GetUserAreaSize(), 1009);
}

TEST(UserArea, OverlappingFieldsShareBytesLittleEndian) {
    CadDocument doc;
    ASSERT_TRUE(doc.SetUserAreaLong(2788, 0x000000FF));  // colour
    ASSERT_TRUE(doc.SetUserAreaInt(2790, 1));            // line type written over its high half
    // The long stores FF 00 00 00 from byte 2788 and the int puts 01 00 over bytes 2790 and 2791,
    // giving FF 00 01 00. The size is 2788 + 4 = 2792; the second write lies inside it and adds
    // nothing.
    EXPECT_EQ(doc.GetUserAreaLong(2788), 0x000100FF);
    EXPECT_EQ(doc.GetUserAreaInt(2788), 0x00FF);
    EXPECT_EQ(doc.GetUserAreaSize(), 2792);
    EXPECT_EQ(doc.systemArea().at(2788), char(0xFF));
    EXPECT_EQ(doc.systemArea().at(2790), char(0x01));
}

TEST(UserArea, GrowthWithZerosAndReadsPastTheEnd) {
    CadDocument doc;
    Element e = doc.DrawElement(doc.AddPoint(0, 0));
    EXPECT_EQ(e.GetUserAreaSize(), 0) << "a new element has an empty area";
    EXPECT_EQ(e.GetUserAreaInt(0), 0);
    EXPECT_EQ(e.GetUserAreaStr(0), "");
    ASSERT_TRUE(e.SetUserAreaInt(100, 0x1234));
    EXPECT_EQ(e.GetUserAreaSize(), 102);
    for (int off = 0; off < 100; off += 2) ASSERT_EQ(e.GetUserAreaInt(off), 0);
    // A long at 100 needs bytes up to 103, but the area ends after 101.
    EXPECT_EQ(e.GetUserAreaLong(100), 0x1234) << "missing high bytes read as zero";
    EXPECT_EQ(e.GetUserAreaDouble(5000), 0.0);
    EXPECT_FALSE(e.SetUserAreaInt(-1, 1));
    EXPECT_EQ(e.GetUserAreaInt(-2), 0);
    // The offset plus 8 bytes would pass the largest int. The write must be refused before
    // anything is resized, so the size below is still 102.
    EXPECT_FALSE(e.SetUserAreaDouble(std::numeric_limits<int>::max() - 2, 1.0)) << "no unbounded growth";
    EXPECT_EQ(e.GetUserAreaSize(), 102);
}

TEST(UserArea, Cp932StringsStayInTheirRoom) {
    CadDocument doc;
    const int32_t g = doc.ensureGroup("_R1");
    Element grp = doc.DrawElement(g);
    // the start of the room record: code, floor (5), number, name (128), place (128), count
    ASSERT_TRUE(grp.SetUserAreaInt(0, 12));
    ASSERT_TRUE(grp.SetUserAreaStr(2, "1F"));
    ASSERT_TRUE(grp.SetUserAreaInt(7, 3));
    // The fields on both sides of the name, at 265 and 137, are written before it. A string write
    // that padded or ran past its own bytes would damage them and show in the reads below.
    ASSERT_TRUE(grp.SetUserAreaInt(265, 2));
    ASSERT_TRUE(grp.SetUserAreaStr(137, "廊下"));
    ASSERT_TRUE(grp.SetUserAreaStr(9, "応接室～ＡＢ"));
    EXPECT_EQ(grp.GetUserAreaInt(0), 12);
    EXPECT_EQ(grp.GetUserAreaStr(2), "1F");
    EXPECT_EQ(grp.GetUserAreaInt(7), 3);
    EXPECT_EQ(grp.GetUserAreaStr(9), "応接室～ＡＢ");
    EXPECT_EQ(grp.GetUserAreaStr(137), "廊下");
    EXPECT_EQ(grp.GetUserAreaInt(265), 2);
    // bytes: CP932 plus a terminating zero, nothing more
    const QByteArray& ua = doc.record(g)->userArea;
    const QByteArray name = qdmx::cp932Bytes("応接室～ＡＢ");
    // Six characters of two bytes each, so the name fills bytes 9 to 20 and its terminator is at
    // 21.
    EXPECT_EQ(name.size(), 12);
    EXPECT_EQ(ua.mid(9, 12), name);
    EXPECT_EQ(ua.at(21), '\0');
    EXPECT_EQ(ua.at(22), '\0') << "the rest of the room is untouched";
    // a shorter text over a longer one reads up to its own terminator
    ASSERT_TRUE(grp.SetUserAreaStr(9, "室"));
    EXPECT_EQ(grp.GetUserAreaStr(9), "室");
    // a text without terminator runs to the end of the area
    CadDocument d2;
    d2.setSystemArea(QByteArray("abc"));
    EXPECT_EQ(d2.GetUserAreaStr(1), "bc");
}

TEST(UserArea, TextCp932LacksIsRefusedAndNothingWritten) {
    CadDocument doc;
    ASSERT_TRUE(doc.SetUserAreaStr(0, "ABCD"));
    EXPECT_FALSE(doc.SetUserAreaStr(0, QString::fromUtf8("x\xF0\x9F\x98\x80")));  // an emoji
    EXPECT_EQ(doc.GetUserAreaStr(0), "ABCD");
    // Four characters and the terminator. The "x" could have been encoded, yet it is not written
    // either: a text is stored whole or not at all.
    EXPECT_EQ(doc.GetUserAreaSize(), 5);
}

TEST(UserArea, TravelsWithRenumberingAndCopies) {
    CadDocument doc;
    const int32_t l = doc.AddLine(0, 0, 10, 0);
    doc.DrawElement(l).SetUserAreaStr(2, "&WALLNUM&");
    // SetGroup returns the number under which the line is found afterwards, so the area is read
    // through g and not through l.
    const int32_t g = doc.SetGroup(l, "_R1");
    ASSERT_GT(g, 0);
    EXPECT_EQ(doc.DrawElement(g).GetUserAreaStr(2), "&WALLNUM&");
    doc.SetCurrentGroup("_R2");
    ASSERT_TRUE(doc.EditCopy(1, {g}, 0, 0, 0, 1, false, 5, 5));
    std::vector<int32_t> o, n;
    // Fills the old and new numbers of the copied elements and returns how many there are. The
    // assert must stay ahead of n[0], which would otherwise read from an empty vector.
    ASSERT_EQ(doc.GetUpdatedElmNo(1, o, n), 1);
    EXPECT_EQ(doc.DrawElement(n[0]).GetUserAreaStr(2), "&WALLNUM&");
    EXPECT_EQ(doc.DrawElement(n[0]).GetGroup(), "_R2") << "copies join the current group";
}
