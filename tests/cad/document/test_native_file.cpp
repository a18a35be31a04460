// The native drawing file: round trip of everything a drawing holds, and the
// refusal of every kind of bad file with the drawing left as it was.

#include "cad/document/cad_document.h"
#include "cad/document/native_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace qdmx::cad;

namespace {

// Bytes no text encoding would produce, zeros and 0xFF included.
QByteArray oddBytes(int n, int seed) {
    QByteArray b(n, '\0');
    // 37 is odd, so 256 bytes in a row take each of the 256 values once; the 3000 byte bitmap
    // below therefore holds them all. The seed shifts the start, so different elements get
    // different bytes.
    for (int i = 0; i < n; ++i) b[i] = static_cast<char>((i * 37 + seed * 11) & 0xFF);
    if (n > 2) b[n - 1] = '\0';
    return b;
}

Edge lineEdge(double x1, double y1, double x2, double y2) {
    Edge e;
    e.line = {x1, y1, x2, y2};
    return e;
}

Edge arcEdge(double cx, double cy, double r, double sa, double ea, bool reversed) {
    Edge e;
    e.isArc = true;
    e.arc = {cx, cy, r, sa, ea};
    e.line = {cx + r, cy, cx, cy + r};  // whatever the chord, it must come back too
    e.reversed = reversed;
    return e;
}

TextAttr textAttr() {
    TextAttr a;
    a.font = QStringLiteral("ＭＳ ゴシック");
    a.height = 250.5;
    a.width = 180.25;
    a.angle = 450;  // never normalised
    a.position = 4;
    a.frameType = 1;
    a.frameColor = 3;
    a.arrowColor = 31;
    return a;
}

// One element of each of the 19 types, every field away from its default.
std::vector<Geometry> everyGeometry() {
    // The order matters to fillDrawing, which derives layer, group, flags and user area from the
    // position in this list. The group element is at index 15, and moving it or adding an entry
    // before it can change the member count checked after loading.
    std::vector<Geometry> g;
    g.push_back(PointGeom{-1.5, 2.25});
    g.push_back(LineGeom{0.1, 0.2, 1e6, -3e-7});
    g.push_back(CircleGeom{5, 6, 7.5});
    // The arc runs through zero, from 350 to 10, and has to come back with its angles neither
    // swapped nor normalised.
    g.push_back(ArcGeom{1, 2, 3, 350, 10});
    g.push_back(PolyGeom{{{0, 0}, {10, 0}, {10, 10}, {0, 0}}});
    g.push_back(EllipseGeom{1, 2, 30, 10, 33});
    g.push_back(EllipseArcGeom{1, 2, 30, 10, 33, 45, 300});
    g.push_back(BezierGeom{{{0, 0}, {1, 2}, {3, 4}, {5, 0}}});
    DimensionGeom dim;
    dim.kind = 2;
    dim.ptsA = {{0, 0}, {910, 0}};
    dim.ptsB = {{0, -300}, {910, -300}};
    dim.text = QStringLiteral("910");
    dim.textWidth = 120;
    dim.textHeight = 140;
    dim.textColor = 5;
    dim.slineColor = 6;
    dim.arrowColor = 7;
    g.push_back(dim);
    g.push_back(TextGeom{3, 4, QStringLiteral("取込文字"), textAttr()});
    g.push_back(StringGeom{{{1, 1}, {50, 60}}, QStringLiteral("居間 12.5帖"), textAttr()});
    g.push_back(PartGeom{QStringLiteral("Check"), 10, 20, 30, 0.5, 2, 3, true});
    g.push_back(PartDefGeom{QStringLiteral("Def"), {lineEdge(0, 0, 1, 1), arcEdge(0, 0, 1, 0, 360, false)}});
    BitmapGeom bmp;
    bmp.data = oddBytes(3000, 9);
    bmp.format = QStringLiteral("png");
    bmp.pixelWidth = 40;
    bmp.pixelHeight = 30;
    bmp.ox = 1;
    bmp.oy = 2;
    bmp.ux = 400;
    bmp.uy = 10;
    bmp.vx = -7.5;
    bmp.vy = 300;
    g.push_back(bmp);
    HatchGeom hatch;
    hatch.loops = {{lineEdge(0, 0, 100, 0), lineEdge(100, 0, 100, 100), arcEdge(50, 100, 50, 0, 180, true)},
                   {lineEdge(40, 40, 60, 40), lineEdge(60, 40, 40, 40)}};
    hatch.setting = HatchSetting{QStringLiteral("hatch.pat"), QStringLiteral("ANSI31"), 45, 2.5};
    hatch.refX = 3;
    hatch.refY = 4;
    g.push_back(hatch);
    g.push_back(GroupGeom{QStringLiteral("_R1")});
    g.push_back(PaintGeom{{{lineEdge(0, 0, 5, 0), lineEdge(5, 0, 0, 5), lineEdge(0, 5, 0, 0)}}, 0x00A1B2C3});
    g.push_back(SplineGeom{{{0, 0}, {1, 3}, {4, 4}, {6, 0}}, 2});
    g.push_back(MetaGeom{oddBytes(500, 3), -1, -2, 3, 4});
    return g;
}

// A drawing with every kind of content the file carries.
void fillDrawing(CadDocument& doc) {
    doc.SetLayerNoInfo(0, QStringLiteral("Read"), false, true, false);
    doc.SetLayerNoInfo(100, QStringLiteral("Room"), false, true, true);
    // 255 is the highest layer number. It is working yet hidden, which gives the three flags
    // values a load cannot get by leaving them at one default.
    doc.SetLayerNoInfo(255, QStringLiteral("最後"), true, false, true);  // also the working layer
    doc.SetColorPallet(0, 0x00FFFFFF);
    doc.SetColorPallet(31, 0x00123456);
    doc.SetDrawArea(-10, -20, 8410, 5940, 0.01);
    doc.SetUserAreaStr(0, QStringLiteral("工事名"));
    // The long takes bytes 2788 to 2791 and the int below then overwrites the upper two of them.
    // Stored low byte first, FF 00 00 00 becomes FF 00 01 00, which reads as 0x000100FF, and the
    // area ends at 2792 bytes. The round trip test checks both numbers.
    doc.SetUserAreaLong(2788, 0x000000FF);
    doc.SetUserAreaInt(2790, 1);
    doc.setPartDefinition(PartDefGeom{QStringLiteral("Check"), {lineEdge(-1, 0, 1, 0), arcEdge(0, 0, 1, 0, 90, false)}});

    int i = 0;
    for (const Geometry& g : everyGeometry()) {
        ElementRecord r;
        r.geom = g;
        r.layer = (i * 13) % kLayerCount;
        // Entries 0, 3, 6, 9, 12, 15 and 18 go to _R1. Entry 15 is the group element, which leaves
        // six members, five of them inserted before the group element exists.
        r.group = (i % 3 == 0 || r.type() == ElmType::Group) ? QStringLiteral("_R1") : QString();
        r.color = i % kPaletteSize;
        r.lineType = i % 5;
        r.lineWidth = (i * 7) % 256;
        r.attrReal = i * 0.5;
        // Hidden at 1, 5, 9, 13 and 17 and flagged at 2, 7, 12 and 17, so all four combinations of
        // the two booleans appear.
        r.visible = i % 4 != 1;
        r.elmFlag1 = i % 5 == 2;
        // Lengths differ from element to element: entry 0 gets an empty area, entry 7 gets 119
        // bytes and entry 8 wraps to 136 - 120 = 16.
        r.userArea = oddBytes(i * 17 % 120, i);
        ASSERT_GT(doc.insertRecord(r), 0) << "type " << r.typeCode();
        ++i;
    }
    // a member of a group without group element, and one sent to the back
    const int32_t orphan = doc.AddLine(0, 0, 1, 1);
    // Works on a copy of the record and writes the group name straight into it. SetGroup would
    // create the missing group element; replaceRecord has to leave the name without one.
    ElementRecord o = *doc.record(orphan);
    o.group = QStringLiteral("_R7_A1");
    ASSERT_TRUE(doc.replaceRecord(o));
    doc.SetZOrder(orphan, 2);
    const int32_t big = doc.AddPoint(9, 9);
    doc.SetElmUserAreaStr(big, 2, QStringLiteral("&WALLNUM&"));
    // The string at 2 and the double at 3000 leave a wide gap between them, which makes this user
    // area far longer than those of the entries above.
    doc.SetElmUserAreaDouble(big, 3000, 3.25);

    // Comes last because AddLine and AddPoint take the current group and colours. Set any earlier,
    // this would put the point into _R1 and break the member count that is checked after loading.
    CurrentAttr a = doc.currentAttr();
    a.lineColor = 4;
    a.lineType = 3;
    a.lineWidth = 9;
    a.textColor = 2;
    a.text = textAttr();
    a.dimTextWidth = 77;
    a.dimTextHeight = 88;
    a.dimTextColor = 1;
    a.dimSlineColor = 2;
    a.dimArrowColor = 3;
    a.hatch = HatchSetting{QStringLiteral("p.pat"), QStringLiteral("net"), 30, 4};
    a.currentGroup = QStringLiteral("_R1");
    doc.setCurrentAttr(a);
}

// Keeps the order forEachRecord gives, so a comparison of two such lists also checks the drawing
// order.
std::vector<ElementRecord> recordsOf(const CadDocument& doc) {
    std::vector<ElementRecord> out;
    doc.forEachRecord([&](const ElementRecord& r) {
        out.push_back(r);
        out.back().elmNo = 0;  // numbers need not survive a reload
    });
    return out;
}

// Everything a load replaces.
void expectSameDrawing(const CadDocument& a, const CadDocument& b) {
    const auto ra = recordsOf(a), rb = recordsOf(b);
    // Stops before the loop when the counts differ, since the loop indexes rb by the size of ra.
    ASSERT_EQ(ra.size(), rb.size());
    for (size_t i = 0; i < ra.size(); ++i) {
        EXPECT_EQ(ra[i], rb[i]) << "element " << i << " (type " << ra[i].typeCode() << ")";
        EXPECT_EQ(ra[i].userArea, rb[i].userArea) << "user area of element " << i;
    }
    EXPECT_EQ(a.layers(), b.layers());
    EXPECT_EQ(a.palette(), b.palette());
    EXPECT_EQ(a.drawArea(), b.drawArea());
    EXPECT_EQ(a.systemArea(), b.systemArea());
    EXPECT_EQ(a.currentAttr(), b.currentAttr());
    EXPECT_EQ(a.partDefinitions(), b.partDefinitions());
    EXPECT_EQ(a.groupNames(), b.groupNames());
}

// Collects what the document's progress and change signals raised.
struct Recorder {
    std::vector<int> values;
    int changes = 0;
    QMetaObject::Connection p, c;
    // The lambdas hold a pointer to this object, so no signal may reach them once it is gone. The
    // connections are kept for the destructor, which cuts them; the tests create one Recorder per
    // pass or case on the same document.
    explicit Recorder(CadDocument& doc) {
        p = QObject::connect(&doc, &CadDocument::progress, [this](int v) { values.push_back(v); });
        c = QObject::connect(&doc, &CadDocument::changed, [this] { ++changes; });
    }
    ~Recorder() {
        QObject::disconnect(p);
        QObject::disconnect(c);
    }
    int count() const { return static_cast<int>(values.size()); }
};

// Runs SQL on a saved file in place.
void patchFile(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    // Copied before sqlite3_free releases the message. The database is closed before the ASSERT
    // below can return, so the file is not left open when the SQL fails.
    const std::string why = msg ? msg : "";
    sqlite3_free(msg);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << why;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Every test starts with its own temporary folder, in which the filled source drawing is already
// saved as good. Members are destroyed in reverse order, so the documents go before dir removes
// the folder. The body of a test does not run when an ASSERT in SetUp itself fails.
class NativeFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fillDrawing(source);
        good = dir.filePath(QStringLiteral("図面.VMP"));
        ASSERT_TRUE(source.SaveFile(good)) << LastFileError(source).toStdString();
    }
    QString copyOfGood(const QString& name) {
        const QString p = dir.filePath(name);
        // QFile::copy does not overwrite, so a leftover of the same name has to go first.
        QFile::remove(p);
        EXPECT_TRUE(QFile::copy(good, p));
        return p;
    }

    QTemporaryDir dir;
    CadDocument source;
    QString good;
};

}  // namespace

TEST_F(NativeFile, RoundTripKeepsEveryTypeAndUserAreasByteForByte) {
    // 19 entries from everyGeometry, the orphan line and the point with the large user area.
    ASSERT_EQ(source.elementCount(), 21);
    CadDocument loaded;
    ASSERT_TRUE(loaded.LoadFile(good)) << LastFileError(loaded).toStdString();
    EXPECT_TRUE(LastFileError(loaded).isEmpty());
    expectSameDrawing(source, loaded);

    // the loaded drawing works as a drawing: groups, layers, working layer
    EXPECT_EQ(loaded.GroupElements(QStringLiteral("_R1")).Count(), 6);
    EXPECT_FALSE(loaded.GroupElement(QStringLiteral("_R1")).isNothing());
    // The line still carries the name _R7_A1, but a load must not invent a group element for it.
    EXPECT_TRUE(loaded.GroupElements(QStringLiteral("_R7_A1")).isNothing());
    QString name;
    // Each variable starts at the opposite of the expected value, so a getter that leaves one
    // untouched fails the test.
    bool working = false, shown = true, pickable = false;
    ASSERT_TRUE(loaded.GetLayerNoInfo(255, name, working, shown, pickable));
    EXPECT_EQ(name, QStringLiteral("最後"));
    EXPECT_TRUE(working);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(pickable);
    EXPECT_EQ(loaded.GetUserAreaLong(2788), 0x000100FF);
    EXPECT_EQ(loaded.GetUserAreaSize(), 2792);
    EXPECT_FALSE(loaded.canUndo()) << "a load is no undo step";

    // saving the loaded drawing again gives the same content once more
    const QString again = dir.filePath(QStringLiteral("again.VMP"));
    ASSERT_TRUE(loaded.SaveFile(again));
    CadDocument third;
    ASSERT_TRUE(third.LoadFile(again));
    expectSameDrawing(source, third);
}

TEST_F(NativeFile, PatternFileOfAnOlderDrawingComesBackAsItsBaseName) {
    // Drawings saved before kept the full path; only the name counts now.
    CadDocument old;
    HatchGeom hatch;
    hatch.loops = {{lineEdge(0, 0, 10, 0), lineEdge(10, 0, 0, 10), lineEdge(0, 10, 0, 0)}};
    // A path with backslashes here and one with slashes below: both have to be cut to the part
    // after the last separator, with upper and lower case kept.
    hatch.setting = HatchSetting{QStringLiteral("C:\\QD\\PROG\\HATCH.INI"), QStringLiteral("net"), 0, 1};
    ElementRecord r;
    r.geom = hatch;
    const int32_t no = old.insertRecord(r);
    ASSERT_GT(no, 0);
    CurrentAttr a = old.currentAttr();
    a.hatch = HatchSetting{QStringLiteral("/opt/qd/Hatch.ini"), QStringLiteral("net"), 0, 1};
    old.setCurrentAttr(a);
    const QString p = dir.filePath(QStringLiteral("old.vmp"));
    ASSERT_TRUE(old.SaveFile(p));
    CadDocument loaded;
    ASSERT_TRUE(loaded.LoadFile(p)) << LastFileError(loaded).toStdString();
    std::optional<ElementRecord> back;
    loaded.forEachRecord([&](const ElementRecord& e) { if (!back) back = e; });
    ASSERT_TRUE(back.has_value());
    ASSERT_TRUE(std::holds_alternative<HatchGeom>(back->geom));
    EXPECT_EQ(std::get<HatchGeom>(back->geom).setting.patternFile, QStringLiteral("HATCH.INI"));
    EXPECT_EQ(loaded.currentAttr().hatch.patternFile, QStringLiteral("Hatch.ini"));
    // and a name set from now on is kept as its base name
    loaded.SetHatchInfo(QStringLiteral("/home/u/prog/HATCH.INI"), QStringLiteral("net"), 0, 1);
    EXPECT_EQ(loaded.currentAttr().hatch.patternFile, QStringLiteral("HATCH.INI"));
}

TEST_F(NativeFile, EmptyDrawingRoundTrips) {
    CadDocument empty, loaded;
    const QString p = dir.filePath(QStringLiteral("empty.vmp"));
    ASSERT_TRUE(empty.SaveFile(p));
    loaded.AddLine(0, 0, 1, 1);
    ASSERT_TRUE(loaded.LoadFile(p));
    EXPECT_EQ(loaded.elementCount(), 0);
    EXPECT_EQ(loaded.GetUserAreaSize(), 0);
    expectSameDrawing(empty, loaded);
}

TEST_F(NativeFile, LoadReplacesContentAndNumbersAboveThoseUsed) {
    CadDocument doc;
    for (int i = 0; i < 5; ++i) doc.AddLine(i, 0, i, 1);
    // The loaded elements must be numbered from above this value, even though the five lines that
    // used these numbers are gone after the load.
    const int32_t before = doc.lastElmNo();
    doc.SetUserAreaInt(0, 42);
    ASSERT_TRUE(doc.LoadFile(good));
    EXPECT_EQ(doc.elementCount(), source.elementCount()) << "old elements are gone";
    const ElementList all = doc.DrawElements();
    ASSERT_GT(all.Count(), 0);
    EXPECT_GT(all.Item(0).ElmNo(), before) << "numbers are never reused";
    // The loaded elements are numbered in drawing order, so the last item carries the highest
    // number and the next element added goes beyond it.
    EXPECT_EQ(all.Item(all.Count() - 1).ElmNo(), doc.lastElmNo());
    EXPECT_EQ(doc.GetUserAreaStr(0), QStringLiteral("工事名"));
    const int32_t next = doc.AddPoint(0, 0);
    EXPECT_GT(next, all.Item(all.Count() - 1).ElmNo());
}

TEST_F(NativeFile, ProgressRisesToHundredOnSaveAndLoad) {
    CadDocument doc;
    for (int i = 0; i < 3000; ++i) doc.AddLine(i, 0, i, 10);
    const QString p = dir.filePath(QStringLiteral("progress.VMP"));
    for (int pass = 0; pass < 2; ++pass) {
        Recorder spy(doc);
        // The first pass saves and the second loads the file just written into the same document.
        // Each has its own Recorder, so the values of one do not mix with the other.
        ASSERT_TRUE(pass == 0 ? doc.SaveFile(p) : doc.LoadFile(p));
        ASSERT_GE(spy.count(), 10) << "pass " << pass;
        // Starts below 0 so that a first value of 0 is accepted. Equal values in a row are
        // allowed, falling ones are not.
        int last = -1;
        for (const int v : spy.values) {
            EXPECT_GE(v, last) << "pass " << pass;
            EXPECT_LE(v, 100);
            last = v;
        }
        EXPECT_EQ(last, 100);
    }
}

// Each bad file is refused, with a reason, and the drawing stays as it was.
TEST_F(NativeFile, BadFilesAreRefusedAndLeaveTheDrawingUntouched) {
    struct Case {
        const char* name;
        std::function<QString()> make;  // returns the path to load
        const char* reason;             // a part of the failure text
    };
    // Returns a maker that copies the good file and runs the SQL on the copy, so good itself is
    // never altered. The two pointers are captured by value and point to string literals, which
    // outlive the lambda.
    auto patched = [this](const char* file, const char* sql) {
        return [this, file, sql] {
            const QString p = copyOfGood(QString::fromLatin1(file));
            patchFile(p, sql);
            return p;
        };
    };
    // Damages the file as raw bytes, where patched works through SQLite. The whole content is read
    // anew from good for each case, handed to change and written under another name.
    auto bytes = [this](const char* file, std::function<QByteArray(QByteArray)> change) {
        return [this, file, change] {
            const QString p = dir.filePath(QString::fromLatin1(file));
            writeAll(p, change(readAll(good)));
            return p;
        };
    };
    // The cases go from damage to the whole file, through tables and columns, to single values.
    // The reason shows that the intended check refused the file and not another one. This is why
    // the second group element also raises element_count by 1: without that, the count could be
    // refused first. Changed blobs are cast back to BLOB because joining with || yields text,
    // which is a case of its own.
    const std::vector<Case> cases = {
        {"missing file", [this] { return dir.filePath(QStringLiteral("nope.VMP")); }, "cannot open"},
        {"empty file", bytes("empty.VMP", [](QByteArray) { return QByteArray(); }), "not an SQLite"},
        {"garbage", bytes("garbage.VMP", [](QByteArray) { return oddBytes(5000, 1); }), "not an SQLite"},
        {"text file", bytes("text.VMP", [](QByteArray) { return QByteArray("SQLite format 3 but not really"); }),
         "not an SQLite"},
        {"half of a good file", bytes("half.VMP", [](QByteArray b) { return b.left(b.size() / 2); }), "damaged"},
        {"good file less one page",
         bytes("short.VMP", [](QByteArray b) { return b.left(b.size() - 4096); }), "damaged"},
        {"good file less one byte", bytes("byte.VMP", [](QByteArray b) { return b.left(b.size() - 1); }),
         "damaged"},
        {"good file with a byte added", bytes("long.VMP", [](QByteArray b) { return b + '\0'; }), "damaged"},
        {"header only", bytes("header.VMP", [](QByteArray b) { return b.left(100); }), "damaged"},
        {"foreign SQLite database",
         [this] {
             // Builds a sound database with a table that has nothing to do with drawings, so the
             // refusal must rest on whose file it is and not on damage.
             const QString p = dir.filePath(QStringLiteral("foreign.db"));
             sqlite3* db = nullptr;
             sqlite3_open(QFile::encodeName(p).constData(), &db);
             sqlite3_exec(db, "CREATE TABLE customers(id INTEGER, name TEXT); INSERT INTO customers VALUES(1,'a');",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
             return p;
         },
         "another application"},
        {"newer format version", patched("newer.VMP", "PRAGMA user_version = 2;"), "newer version"},
        {"table missing", patched("notable.VMP", "DROP TABLE groups;"), "missing"},
        {"table replaced by a view",
         patched("view.VMP", "DROP TABLE part_defs; CREATE VIEW part_defs AS SELECT 'x' AS name, x'' AS geom;"),
         "not a plain table"},
        {"column missing", patched("nocol.VMP", "ALTER TABLE elements DROP COLUMN z;"), "damaged"},
        {"absurd element count", patched("count.VMP", "UPDATE meta SET value = 2000000000 WHERE key = 'element_count';"),
         "exceeds"},
        {"element count too high", patched("count2.VMP", "UPDATE meta SET value = value + 1 WHERE key = 'element_count';"),
         "elements present"},
        {"element row missing", patched("row.VMP", "DELETE FROM elements WHERE seq = 3;"), "elements present"},
        {"absurd point count in a polyline",
         patched("poly.VMP", "UPDATE elements SET geom = CAST(x'FFFFFF7F' || substr(geom, 5) AS BLOB) WHERE type = 5;"),
         "count exceeds"},
        {"line blob one byte short", patched("line.VMP", "UPDATE elements SET geom = substr(geom, 1, 31) WHERE type = 2;"),
         "cut off"},
        {"line blob one byte long", patched("line2.VMP", "UPDATE elements SET geom = CAST(geom || x'00' AS BLOB) WHERE type = 2;"),
         "left over"},
        {"not-a-number coordinate",
         patched("nan.VMP", "UPDATE elements SET geom = CAST(x'000000000000F87F' || substr(geom, 9) AS BLOB) WHERE type = 1;"),
         "not finite"},
        {"coordinate out of range",
         patched("huge.VMP", "UPDATE elements SET geom = CAST(x'0000000000002046' || substr(geom, 9) AS BLOB) WHERE type = 1;"),
         "out of range"},
        {"geometry stored as text", patched("text2.VMP", "UPDATE elements SET geom = 'abc' WHERE type = 2;"),
         "geometry"},
        {"layer out of range", patched("layer.VMP", "UPDATE elements SET layer = 256 WHERE seq = 2;"), "layer"},
        {"negative layer", patched("layer2.VMP", "UPDATE elements SET layer = -1 WHERE seq = 2;"), "layer"},
        {"unknown type", patched("type.VMP", "UPDATE elements SET type = 20 WHERE seq = 2;"), "type"},
        {"colour out of range", patched("colour.VMP", "UPDATE elements SET color = 32 WHERE seq = 2;"), "colour"},
        {"text colour out of range",
         patched("tcolour.VMP",
                 "UPDATE elements SET geom = CAST(substr(geom, 1, length(geom) - 4) || x'20000000' AS BLOB)"
                 " WHERE type = 11;"),
         "colour"},
        {"flags out of range", patched("flags.VMP", "UPDATE elements SET flags = 4 WHERE seq = 2;"), "flags"},
        {"layer as text", patched("ltext.VMP", "UPDATE elements SET layer = 'Room' WHERE seq = 2;"), "layer"},
        {"huge user area length",
         patched("ua.VMP", "UPDATE elements SET user_area = zeroblob(16777217) WHERE seq = 2;"), "user area"},
        {"second group element",
         patched("group2.VMP", "INSERT INTO elements SELECT 1000, type, layer, grp, color, line_type, line_width,"
                               " attr_real, flags, z, geom, user_area FROM elements WHERE type = 16;"
                               " UPDATE meta SET value = value + 1 WHERE key = 'element_count';"
                               " UPDATE groups SET has_element = 2 WHERE name = '_R1';"),
         "group"},
        {"group table disagrees", patched("group3.VMP", "UPDATE groups SET members = members + 1;"), "group table"},
        {"palette incomplete", patched("pal.VMP", "DELETE FROM palette WHERE idx = 31;"), "palette"},
        {"palette value too large", patched("pal2.VMP", "UPDATE palette SET rgb = 16777216 WHERE idx = 0;"),
         "palette"},
        {"layer table incomplete", patched("layers.VMP", "DELETE FROM layers WHERE no = 7;"), "layer"},
        {"two working layers", patched("work.VMP", "UPDATE layers SET working = 1 WHERE no = 3;"), "working"},
        {"drawing scale zero", patched("scale.VMP", "UPDATE drawing SET scale = 0;"), "drawing area"},
        {"drawing record missing", patched("drawing.VMP", "DELETE FROM drawing;"), "drawing record"},
        {"attributes cut", patched("attrs.VMP", "UPDATE drawing SET attrs = substr(attrs, 1, 10);"), "attributes"},
        {"foreign format name", patched("fmt.VMP", "UPDATE meta SET value = 'other' WHERE key = 'format';"),
         "not a drawing file"},
        {"part definition under another name",
         patched("part.VMP", "UPDATE part_defs SET name = 'Other';"), "part definition"},
    };

    // Puts content in several places, a layer, an element, both user areas, the palette and the
    // drawing area, so a load that changed one of these before failing would show.
    CadDocument doc;
    doc.SetLayerNoInfo(3, QStringLiteral("Keep"), true, true, true);
    const int32_t a = doc.AddLine(0, 0, 10, 0);
    doc.SetElmUserAreaStr(a, 0, QStringLiteral("まだある"));
    doc.SetUserAreaLong(8, 77);
    doc.SetColorPallet(5, 0x00010203);
    doc.SetDrawArea(0, 0, 100, 100, 0.5);
    // The copy for comparison is made by saving and loading doc. Element numbers may differ in it,
    // which recordsOf hides, so the highest number is kept separately in lastBefore.
    CadDocument snapshot;
    ASSERT_TRUE(doc.SaveFile(dir.filePath(QStringLiteral("snap.VMP"))));
    ASSERT_TRUE(snapshot.LoadFile(dir.filePath(QStringLiteral("snap.VMP"))));
    const int32_t lastBefore = doc.lastElmNo();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.make();
        Recorder changed(doc);
        EXPECT_FALSE(doc.LoadFile(path));
        const QString why = LastFileError(doc);
        EXPECT_TRUE(why.contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << why.toStdString();
        EXPECT_TRUE(why.contains(path)) << "the message names the file: " << why.toStdString();
        // No changed signal may come from a refused load. The drawing is compared after every
        // case, so damage shows under the name of the case that did it.
        EXPECT_EQ(changed.changes, 0);
        expectSameDrawing(snapshot, doc);
        EXPECT_EQ(doc.lastElmNo(), lastBefore);
        // The old number a still leads to the same element, which expectSameDrawing cannot tell
        // because it ignores numbers.
        EXPECT_EQ(doc.GetElmUserAreaStr(a, 0), QStringLiteral("まだある"));
    }
    // and a good file still loads afterwards
    EXPECT_TRUE(doc.LoadFile(good));
    // A successful load clears the reason left by the refusals before it.
    EXPECT_TRUE(LastFileError(doc).isEmpty());
}

TEST_F(NativeFile, FailedSaveKeepsTheOldFile) {
    const QByteArray before = readAll(good);
    CadDocument other;
    other.AddLine(1, 2, 3, 4);

    // a target that cannot be written: its name is taken by a folder
    const QString folder = dir.filePath(QStringLiteral("sub.VMP"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(other.SaveFile(folder));
    EXPECT_FALSE(LastFileError(other).isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // a folder that does not exist
    EXPECT_FALSE(other.SaveFile(dir.filePath(QStringLiteral("no/such/folder/x.VMP"))));

    // a folder without write permission (root may write anyway)
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString lockedFile = locked + QStringLiteral("/a.VMP");
    // Written while the folder still accepts files, so there is an old file to lose.
    ASSERT_TRUE(source.SaveFile(lockedFile));
    // Reading and entering stay allowed, but without write permission no file can be created or
    // renamed in the folder.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool refused = !other.SaveFile(lockedFile);
    // Put back before any check, so that an ASSERT leaving early cannot keep QTemporaryDir from
    // removing the folder.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Skipped when the save went through, as it may for root; the file then holds the other
    // drawing.
    if (refused) {
        CadDocument check;
        ASSERT_TRUE(check.LoadFile(lockedFile));
        expectSameDrawing(source, check);
    }

    // a drawing holding a number that cannot be stored is not written at all
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ElementRecord bad;
    bad.geom = LineGeom{0, 1e300, 1, 1};
    // insertRecord accepts 1e300, so the value is first caught when the drawing is saved.
    ASSERT_GT(other.insertRecord(bad), 0);
    EXPECT_FALSE(other.SaveFile(good));
    EXPECT_TRUE(LastFileError(other).contains(QLatin1String("not finite")));
    EXPECT_EQ(readAll(good), before) << "the old file is untouched";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore)
        << "no temporary file is left behind";
}

// The good file holds 21 elements before this. The load must find the one line of other and
// nothing left from source.
TEST_F(NativeFile, SavingOverAnExistingFileReplacesIt) {
    CadDocument other;
    other.AddLine(1, 2, 3, 4);
    ASSERT_TRUE(other.SaveFile(good));
    CadDocument check;
    ASSERT_TRUE(check.LoadFile(good));
    expectSameDrawing(other, check);
}
