// Whole user sessions played by qdmx-driver, checked by what they leave
// behind: the drawing dumps and the take-off data file the host reads.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/cp932.h"

namespace qdmx {
namespace {

// The driver is built next to the test programs.
QString driverPath() {
  // The path hangs on the running test program's folder, so the current directory does not matter.
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("driver/qdmx-driver"));
}

struct DriverRun {
  // Stays -1 when the driver times out or crashes, so it matches none of the codes 0, 1 and 2 that
  // the tests expect.
  int exitCode = -1;
  QString output;
};

// Runs the driver to its end and returns the exit code with everything it printed. Tests put that
// output into their failure messages, since it is the one account of what went on in the other
// process.
DriverRun runDriver(const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Qt's offscreen platform draws without a display, so sessions and their screenshots also work
  // on a machine without a desktop.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QDMX_TESTING"), QStringLiteral("1"));
  p.setProcessEnvironment(env);
  // Error output is merged into standard output, which keeps the messages in one text and roughly
  // in the order they were written.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(driverPath(), args);
  DriverRun r;
  // One session gets 60 seconds. waitForFinished also returns false when the process never
  // started, so that case ends here too.
  if (!p.waitForFinished(60000)) {
    p.kill();
    // Waits for the killed process to go before the QProcess object is destroyed.
    p.waitForFinished();
    r.output = QStringLiteral("timed out");
    return r;
  }
  // After a crash the exit code means nothing, so it is replaced by -1.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.output = QString::fromUtf8(p.readAll());
  return r;
}

// A file that is absent or is not a JSON object gives an empty object, and every field read from
// it is then empty or zero. A test that expects something to be absent or zero therefore needs
// another check that shows the dump was really written.
QJsonObject readJson(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).object();
}

// Opened without text translation, so the CR LF line ends of the host's files can be compared byte
// for byte.
QByteArray readBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Looks up records / group / kind. A missing step yields an empty object that the next step can
// still be asked on, so an unknown group gives an empty record and no error.
QJsonObject record(const QJsonObject& dump, const QString& group, const char* kind) {
  return dump.value(QStringLiteral("records")).toObject().value(group).toObject().value(QLatin1String(kind)).toObject();
}

// The one item group of the room whose name starts with prefix ("_R3_A").
QString itemGroup(const QJsonObject& dump, const QString& prefix) {
  // Empty means either no match or several. Callers assert a non-empty name and thereby also prove
  // that the item was made just once. The match is a plain prefix, so "_R1_L" also finds
  // "_R1_L1_F1".
  QString found;
  const QJsonObject records = dump.value(QStringLiteral("records")).toObject();
  for (auto it = records.begin(); it != records.end(); ++it) {
    if (!it.key().startsWith(prefix)) continue;
    if (!found.isEmpty()) return QString();  // more than one
    found = it.key();
  }
  return found;
}

// Elements of a group, of one type.
QList<QJsonObject> members(const QJsonObject& dump, const QString& group, const QString& type) {
  // Keeps the order of the dump. Callers that compare the first with the second element rely on
  // it, while callers that need outline order go through the order numbers.
  QList<QJsonObject> out;
  for (const QJsonValue& v : dump.value(QStringLiteral("elements")).toArray()) {
    const QJsonObject e = v.toObject();
    if (e.value(QStringLiteral("group")).toString() == group && e.value(QStringLiteral("type")).toString() == type)
      out << e;
  }
  return out;
}

// The outline order numbers of a group's lines (the first two bytes of each
// line's user area, little-endian), sorted.
std::vector<int> lineNumbers(const QJsonObject& dump, const QString& group) {
  std::vector<int> out;
  for (const QJsonObject& e : members(dump, group, QStringLiteral("Line"))) {
    // The dump holds user areas as hex text.
    const QByteArray ua = QByteArray::fromHex(e.value(QStringLiteral("userArea")).toString().toLatin1());
    // The casts stop a byte above 127 from being extended with its sign. Bytes 65 00 in hex give
    // 101. A line whose user area is shorter than two bytes is left out, which shows up as a
    // missing number in the comparison.
    if (ua.size() >= 2) out.push_back(static_cast<uint8_t>(ua[0]) | (static_cast<uint8_t>(ua[1]) << 8));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// What a drawing holds, without element numbers: each element as its JSON
// text, and each group with its number of members, sorted.
QStringList contents(const QJsonObject& dump) {
  // Makes two drawings comparable when their elements are numbered differently. Groups list their
  // members by number, so only the size of the member list goes in; the sort removes differences
  // in order.
  QStringList out;
  for (const QJsonValue& v : dump.value(QStringLiteral("elements")).toArray()) {
    QJsonObject e = v.toObject();
    // Without this, a reopened drawing would differ from the one that was saved although it holds
    // the same elements.
    e.remove(QStringLiteral("number"));
    out << QString::fromUtf8(QJsonDocument(e).toJson(QJsonDocument::Compact));
  }
  for (const QJsonValue& v : dump.value(QStringLiteral("groups")).toArray()) {
    const QJsonObject g = v.toObject();
    out << QStringLiteral("group %1 of %2")
               .arg(g.value(QStringLiteral("name")).toString())
               .arg(g.value(QStringLiteral("members")).toArray().size());
  }
  out.sort();
  return out;
}

// Each test makes a sample project in a temporary folder, plays one or more scripts against it and
// reads the files left there. Separate driver runs share nothing but that folder, so a second
// play() sees what the first one saved. The folder goes away with the fixture.
class E2eSession : public ::testing::Test {
 protected:
  void SetUp() override {
    // A build without the driver skips these tests and does not fail them. A skip in SetUp also
    // keeps the test body from running.
    if (!QFileInfo::exists(driverPath())) GTEST_SKIP() << "qdmx-driver is not built: " << driverPath().toStdString();
    ASSERT_TRUE(dir_.isValid());
    work_ = dir_.path();
    // Scripts leave their dumps and pictures in the work folder; the project with its drawings,
    // master and host files is in data below it.
    data_ = QDir(work_).filePath(QStringLiteral("data"));
  }

  // The driver's sample project; with the program's sample master instead of
  // the small test master when realMaster is set.
  void makeSample(bool realMaster) {
    const DriverRun r = runDriver({QStringLiteral("--make-sample"), data_});
    // As in play(), a failed ASSERT ends just this helper, and the calling test carries on with
    // whatever files are there.
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    if (!realMaster) return;
    const QString master = QDir(data_).filePath(QStringLiteral("ZABMst.Dat"));
    // QFile::copy does not overwrite, so the small master has to be removed first.
    ASSERT_TRUE(QFile::remove(master));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QDMX_SOURCE_DIR "/samples/data/ZABMst.Dat"), master));
  }

  void play(const QString& script) {
    // A script whose own checks fail makes the driver exit with a non-zero code, so a failed check
    // inside the script fails the test here.
    const DriverRun r = runDriver({QStringLiteral("--work"), work_, script});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
  }

  QString file(const QString& name) const { return QDir(work_).filePath(name); }

  QTemporaryDir dir_;
  QString work_, data_;
};

// Two script folders: kSessions lies in the source tree beside the tests, kFixtureSessions below
// the fixture path given by the build.
const QString kSessions = QStringLiteral(QDMX_SOURCE_DIR "/tests/sessions/");
const QString kFixtureSessions = QStringLiteral(QDMX_FIXTURES "/sessions/");

TEST_F(E2eSession, OffsetLinesMeetAtTheInnerCorner) {
  makeSample(true);
  play(kFixtureSessions + QStringLiteral("e2e_offset_lines.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("offset.json")));
  const QString group = itemGroup(dump, QStringLiteral("_R1_L"));
  ASSERT_FALSE(group.isEmpty());
  const QJsonObject wall = record(dump, group, "GatherData");
  EXPECT_EQ(wall.value(QStringLiteral("cPartsCode")).toString(), QStringLiteral("03"));
  // The room's sides of 4000 and 3000 are each 100 shorter once both lines are moved inwards by
  // 100, which gives 3.90 and 2.90.
  EXPECT_EQ(wall.value(QStringLiteral("cLengFormula")).toString(), QStringLiteral("3.90+2.90"));
  const QList<QJsonObject> lines = members(dump, group, QStringLiteral("Line"));
  ASSERT_EQ(lines.size(), 2);
  for (const QJsonObject& l : lines) EXPECT_EQ(l.value(QStringLiteral("layer")).toInt(), 102);
  const QJsonObject a = lines[0].value(QStringLiteral("geometry")).toObject();
  const QJsonObject b = lines[1].value(QStringLiteral("geometry")).toObject();
  // The first line has to end exactly where the second begins, at (3900, 100). Lines moved without
  // being trimmed would cross or overshoot there.
  EXPECT_DOUBLE_EQ(a.value(QStringLiteral("x2")).toDouble(), 3900);
  EXPECT_DOUBLE_EQ(a.value(QStringLiteral("y2")).toDouble(), 100);
  EXPECT_DOUBLE_EQ(b.value(QStringLiteral("x1")).toDouble(), 3900);
  EXPECT_DOUBLE_EQ(b.value(QStringLiteral("y1")).toDouble(), 100);
}

TEST_F(E2eSession, OfficeRoomAndItemsReachTheHostFileAndSurviveReopening) {
  makeSample(true);
  play(kFixtureSessions + QStringLiteral("e2e_office_takeoff.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("office.json")));

  // The room as the dialog stored it.
  const QJsonObject room = record(dump, QStringLiteral("_R3"), "RoomData");
  EXPECT_EQ(room.value(QStringLiteral("cRoomName")).toString(), QStringLiteral("事務室"));
  EXPECT_EQ(room.value(QStringLiteral("cStair")).toString(), QStringLiteral("1F"));
  EXPECT_EQ(room.value(QStringLiteral("nRoomNo")).toInt(), 101);
  EXPECT_EQ(room.value(QStringLiteral("nFinishClassCode")).toInt(), 3);
  EXPECT_EQ(room.value(QStringLiteral("nPartCount")).toInt(), 1);
  EXPECT_DOUBLE_EQ(room.value(QStringLiteral("dCeilingHeight")).toDouble(), 2400);
  EXPECT_DOUBLE_EQ(room.value(QStringLiteral("dWoodsHeight")).toDouble(), 60);
  // 3.60 x 2.70 = 9.72, and the perimeter is 2 x (3.60 + 2.70) = 12.6.
  EXPECT_DOUBLE_EQ(room.value(QStringLiteral("dFloorArea")).toDouble(), 9.72);
  EXPECT_DOUBLE_EQ(room.value(QStringLiteral("dRoomLength")).toDouble(), 12.6);
  EXPECT_EQ(room.value(QStringLiteral("nElmNum")).toInt(), 4);
  EXPECT_EQ(lineNumbers(dump, QStringLiteral("_R3")), (std::vector<int>{1, 2, 3, 4}));
  const QList<QJsonObject> name = members(dump, QStringLiteral("_R3"), QStringLiteral("String"));
  ASSERT_EQ(name.size(), 1);
  const QJsonObject text = name[0].value(QStringLiteral("geometry")).toObject();
  EXPECT_EQ(text.value(QStringLiteral("text")).toString(), QStringLiteral("事務室"));
  // The name stands at the middle of the 3600 x 2700 room.
  EXPECT_EQ(text.value(QStringLiteral("points")).toArray(), QJsonArray({QJsonArray({1800, 1350})}));

  // Floor by range, wall by the top and right lines (strip from the
  // skirting to the ceiling), count of five clicks less one.
  const QString floorGroup = itemGroup(dump, QStringLiteral("_R3_A"));
  ASSERT_FALSE(floorGroup.isEmpty());
  const QJsonObject floor = record(dump, floorGroup, "GatherData");
  EXPECT_EQ(floor.value(QStringLiteral("cPartsCode")).toString(), QStringLiteral("01"));
  EXPECT_EQ(floor.value(QStringLiteral("cFinishCode")).toString(), QStringLiteral("0101"));
  EXPECT_EQ(floor.value(QStringLiteral("cAreaFormula")).toString(), QStringLiteral("3.60*2.70"));
  EXPECT_DOUBLE_EQ(floor.value(QStringLiteral("dArea")).toDouble(), 9.72);
  const QJsonObject wall = record(dump, QStringLiteral("_R3_L1"), "GatherData");
  EXPECT_EQ(wall.value(QStringLiteral("cPartsCode")).toString(), QStringLiteral("03"));
  EXPECT_EQ(wall.value(QStringLiteral("cLengFormula")).toString(), QStringLiteral("3.60+2.70"));
  // The wall finish runs from the skirting at 60 up to the ceiling at 2400, which leaves 2.34 m.
  // 6.30 x 2.34 = 14.742, stored as 14.74.
  EXPECT_EQ(wall.value(QStringLiteral("cAreaFormula")).toString(), QStringLiteral("(3.60+2.70)*2.34"));
  EXPECT_DOUBLE_EQ(wall.value(QStringLiteral("dArea")).toDouble(), 14.74);
  // The strip as a closed outline: the fifth point repeats the first.
  EXPECT_EQ(wall.value(QStringLiteral("dPolyY")).toArray(), QJsonArray({2400, 60, 60, 2400, 2400}));
  const QJsonObject count = record(dump, QStringLiteral("_R2_P1"), "GatherData");
  EXPECT_EQ(count.value(QStringLiteral("cFinishCode")).toString(), QStringLiteral("0601"));
  EXPECT_EQ(count.value(QStringLiteral("nCount")).toInt(), 4);
  // The group holds one Part for each unit counted.
  EXPECT_EQ(members(dump, QStringLiteral("_R2_P1"), QStringLiteral("Part")).size(), 4);

  // The host's file: rooms in layer order, each with its items by key; the
  // sample's own floor item keeps its formula.
  const QByteArray expected =
      QByteArray("H\t0\t1F\t1\t") + cp932Bytes(QStringLiteral("居間")) + "\t\t1\t4000\t3000\t2400\t60\r\n" +
      "D\t01\t0101\t\t\t4.00*3.00\t" + cp932Bytes(QStringLiteral("床")) + "\r\n" +
      "H\t0\t1F\t2\t" + cp932Bytes(QStringLiteral("廊下")) + "\t\t1\t3000\t1000\t2400\t0\r\n" +
      "D\t06\t0601\t\t\t4\t\r\n" +
      "H\t3\t1F\t101\t\x8e\x96\x96\xb1\x8e\xba\t\t1\t3600\t2700\t2400\t60\r\n" +
      "D\t01\t0101\t\t\t3.60*2.70\t\r\n" +
      "D\t03\t0301\t\t\t(3.60+2.70)*2.34\t\r\n";
  EXPECT_EQ(readBytes(QDir(data_).filePath(QStringLiteral("ZABDatasample.dat"))), expected);

  // Opened again by the host: every record, layer, group and element is back
  // (element numbers freed during the session are not kept by the file).
  play(kFixtureSessions + QStringLiteral("e2e_reopen_dump.txt"));
  const QJsonObject again = readJson(file(QStringLiteral("reopened.json")));
  EXPECT_EQ(again.value(QStringLiteral("records")), dump.value(QStringLiteral("records")));
  EXPECT_EQ(again.value(QStringLiteral("layers")), dump.value(QStringLiteral("layers")));
  // Compared through contents() because the element numbers may differ here; the records and
  // layers above have to match as they are.
  EXPECT_EQ(contents(again), contents(dump));
}

TEST_F(E2eSession, PlusMinusAddsTheRectangleAndTheNextRoomTakesTheDefaults) {
  makeSample(false);
  play(kSessions + QStringLiteral("rooms_define_plus_minus.txt"));
  const QJsonObject plus = readJson(file(QStringLiteral("plus.json")));
  const QJsonObject room = record(plus, QStringLiteral("_R3"), "RoomData");
  // Corners clicked in order: the area of a point sequence is its value.
  EXPECT_EQ(room.value(QStringLiteral("cFormulaArea")).toString(), QStringLiteral("9.72+1.00*1.00"));
  EXPECT_DOUBLE_EQ(room.value(QStringLiteral("dFloorArea")).toDouble(), 10.72);
  // The added square opens a side of 2.70: 0.50 and 1.20 remain of it, and three sides of 1.00 go
  // round the square. The perimeter grows by 2.00, from 12.6 to 14.6, and the outline from four to
  // eight lines.
  EXPECT_EQ(room.value(QStringLiteral("cFormulaLength")).toString(),
            QStringLiteral("3.60+0.50+1.00+1.00+1.00+1.20+3.60+2.70"));
  EXPECT_DOUBLE_EQ(room.value(QStringLiteral("dRoomLength")).toDouble(), 14.6);
  EXPECT_EQ(room.value(QStringLiteral("nElmNum")).toInt(), 8);
  EXPECT_DOUBLE_EQ(room.value(QStringLiteral("dCeilingHeight")).toDouble(), 2400);
  // The outline is numbered afresh without a gap, although some of its lines came later.
  EXPECT_EQ(lineNumbers(plus, QStringLiteral("_R3")), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(members(plus, QStringLiteral("_R3"), QStringLiteral("Line")).size(), 8u);

  const QJsonObject rooms = readJson(file(QStringLiteral("rooms.json")));
  const QJsonObject next = record(rooms, QStringLiteral("_R4"), "RoomData");
  EXPECT_EQ(next.value(QStringLiteral("cRoomName")).toString(), QStringLiteral("倉庫"));
  // The new room continues the numbering and takes over storey and skirting height; its name and
  // area are its own.
  EXPECT_EQ(next.value(QStringLiteral("nRoomNo")).toInt(), 102);
  EXPECT_EQ(next.value(QStringLiteral("cStair")).toString(), QStringLiteral("1F"));
  EXPECT_DOUBLE_EQ(next.value(QStringLiteral("dWoodsHeight")).toDouble(), 60);
  EXPECT_DOUBLE_EQ(next.value(QStringLiteral("dFloorArea")).toDouble(), 2.0);
  // The first room is as the plus/minus left it.
  EXPECT_EQ(record(rooms, QStringLiteral("_R3"), "RoomData"), room);
}

TEST_F(E2eSession, ContinuedFloorRangeIsOneItemWithTwoLoops) {
  makeSample(false);
  play(kSessions + QStringLiteral("takeoff_floor_from_room_dialog.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("floor.json")));
  const QString group = itemGroup(dump, QStringLiteral("_R3_A"));
  ASSERT_FALSE(group.isEmpty());
  const QJsonObject item = record(dump, group, "GatherData");
  // Continuing the range adds a term to the formula and not a second item: 9.72 + 1.00 = 10.72.
  EXPECT_EQ(item.value(QStringLiteral("cAreaFormula")).toString(), QStringLiteral("3.60*2.70+1.00*1.00"));
  EXPECT_DOUBLE_EQ(item.value(QStringLiteral("dArea")).toDouble(), 10.72);
  EXPECT_EQ(item.value(QStringLiteral("nElmNum")).toInt(), 8);
  // The second loop counts from 101, which keeps the two outlines apart within one group. nElmNum
  // counts the lines of both.
  EXPECT_EQ(lineNumbers(dump, group), (std::vector<int>{1, 2, 3, 4, 101, 102, 103, 104}));
  const QByteArray host = readBytes(QDir(data_).filePath(QStringLiteral("ZABDatasample.dat")));
  // The new room is the last in the file, so the end of the file is enough to check its line and
  // its single item.
  EXPECT_TRUE(host.endsWith(QByteArray("H\t0\t1F\t101\t\x8e\x96\x96\xb1\x8e\xba\t\t1\t3600\t2700\t2400\t60\r\n"
                                       "D\t01\t0101\t\t\t3.60*2.70+1.00*1.00\t\r\n")))
      << host.toStdString();
}

TEST_F(E2eSession, RoomKindsNumbersAndShapesReachTheHostFile) {
  makeSample(false);
  play(kSessions + QStringLiteral("rooms_kinds_and_numbers.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("kinds.json")));
  // One row for each room the script defines. The group prefix goes with the type: _R for 0, _O
  // for 1 and _C for 2.
  struct Want {
    const char* group;
    int number, type, lines;
    const char* stair;
    double area;
  } wants[] = {
      {"_R3", 7, 0, 4, "1F", 2.0},  {"_R4", 3, 0, 4, "1F", 1.0},
      {"_R5", 8, 0, 3, "1F", 1.0},  // offered: one above the largest, not the last
      {"_R6", 9, 0, 6, "1F", 12.5}, {"_O1", 10, 1, 4, "GG", 6.0}, {"_C1", 11, 2, 4, "ZZ", 1.0},
  };
  for (const Want& w : wants) {
    // The group name is printed with every check, since all rows share these lines.
    const QJsonObject r = record(dump, QLatin1String(w.group), "RoomData");
    EXPECT_EQ(r.value(QStringLiteral("nRoomNo")).toInt(), w.number) << w.group;
    EXPECT_EQ(r.value(QStringLiteral("nRoomType")).toInt(), w.type) << w.group;
    EXPECT_EQ(r.value(QStringLiteral("nElmNum")).toInt(), w.lines) << w.group;
    EXPECT_EQ(r.value(QStringLiteral("cStair")).toString(), QLatin1String(w.stair)) << w.group;
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("dFloorArea")).toDouble(), w.area) << w.group;
  }
  // The triangle closed on its first corner: three lines, no short fourth.
  EXPECT_EQ(record(dump, QStringLiteral("_R5"), "RoomData").value(QStringLiteral("cFormulaLength")).toString(),
            QStringLiteral("2.00+1.41+1.41"));
  EXPECT_EQ(lineNumbers(dump, QStringLiteral("_R5")), (std::vector<int>{1, 2, 3}));
  // Outer and misc areas have no ceiling.
  EXPECT_DOUBLE_EQ(record(dump, QStringLiteral("_O1"), "RoomData").value(QStringLiteral("dCeilingHeight")).toDouble(), 0);
  // The refused entry left nothing behind.
  EXPECT_EQ(dump.value(QStringLiteral("groups")).toArray().size(), 9);

  // A room that is not a rectangle is handed over as area x 1000 by 1000.
  const QByteArray host = readBytes(QDir(data_).filePath(QStringLiteral("ZABDatasample.dat")));
  // The area of 12.5 is handed over as 12500 by 1000, so that the product of the two sides still
  // gives the area.
  EXPECT_TRUE(host.contains(QByteArray("H\t0\t1F\t9\t\x8e\x96\x96\xb1\x8e\xba\t\t1\t12500\t1000\t2400\t0\r\n")))
      << host.toStdString();
  EXPECT_TRUE(host.contains(QByteArray("H\t0\t1F\t8\t") + cp932Bytes(QStringLiteral("倉庫")) +
                            "\t\t1\t1000\t1000\t2400\t0\r\n"));
  // The outer and the misc area follow the rooms, and each ends in two zeros for ceiling and
  // skirting. The outer area is a rectangle and keeps its real sides, 3000 x 2000.
  EXPECT_TRUE(host.endsWith(QByteArray("H\t0\tGG\t10\t") + cp932Bytes(QStringLiteral("駐車場")) +
                            "\t\t1\t3000\t2000\t0\t0\r\nH\t0\tZZ\t11\t" + cp932Bytes(QStringLiteral("ＰＳ")) +
                            "\t\t1\t1000\t1000\t0\t0\r\n"));
}

TEST_F(E2eSession, ValueCorrectionChangesTheLineAndItsTwin) {
  makeSample(false);
  play(kSessions + QStringLiteral("rooms_value_correction.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("corrected.json")));
  const QJsonObject room = record(dump, QStringLiteral("_R3"), "RoomData");
  EXPECT_EQ(room.value(QStringLiteral("cFormulaLength")).toString(), QStringLiteral("3.70+2.70+3.70+2.70"));
  EXPECT_DOUBLE_EQ(room.value(QStringLiteral("dRoomLength")).toDouble(), 12.8);
  // The corrected length (a real after the order number) on lines 1 and 3 only.
  int corrected = 0;
  for (const QJsonObject& e : members(dump, QStringLiteral("_R3"), QStringLiteral("Line"))) {
    const QByteArray ua = QByteArray::fromHex(e.value(QStringLiteral("userArea")).toString().toLatin1());
    // The low byte is enough, since this room has four lines.
    const int order = ua.size() >= 2 ? static_cast<uint8_t>(ua[0]) : 0;
    double v = 0;
    // The real starts at byte 2, so it is copied out and not read through a pointer, which would
    // be misaligned. Two bytes of order number and eight of value need at least ten.
    if (ua.size() >= 10) std::memcpy(&v, ua.constData() + 2, sizeof v);
    if (order == 1 || order == 3) {
      EXPECT_DOUBLE_EQ(v, 3700) << order;
      ++corrected;
    } else {
      EXPECT_EQ(v, 0) << order;
    }
  }
  // The loop alone would also pass with no lines at all; the count proves that both were seen.
  EXPECT_EQ(corrected, 2);
}

TEST_F(E2eSession, SkirtingWithoutHeightTakesOneHundred) {
  makeSample(true);
  play(kFixtureSessions + QStringLiteral("e2e_skirting_refusals.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("skirting.json")));
  // The sample's hall has a skirting height of 0. Taking off a skirting there needs a height, and
  // the 100 it was given is stored in the room as well.
  EXPECT_DOUBLE_EQ(record(dump, QStringLiteral("_R2"), "RoomData").value(QStringLiteral("dWoodsHeight")).toDouble(), 100);
  const QJsonObject item = record(dump, QStringLiteral("_R2_L1"), "GatherData");
  EXPECT_EQ(item.value(QStringLiteral("cFinishCode")).toString(), QStringLiteral("0201"));
  EXPECT_EQ(item.value(QStringLiteral("cLengFormula")).toString(), QStringLiteral("3.00"));
  // 100 drawing units enter the formula as 0.10, while the length formula stays at 3.00 without a
  // height.
  EXPECT_EQ(item.value(QStringLiteral("cAreaFormula")).toString(), QStringLiteral("(3.00)*0.10"));
  // The strip of the top line (the third of the outline) in development coordinates.
  EXPECT_EQ(item.value(QStringLiteral("dPolyX")).toArray(), QJsonArray({4000, 4000, 7000, 7000, 4000}));
  EXPECT_EQ(item.value(QStringLiteral("dPolyY")).toArray(), QJsonArray({100, 0, 0, 100, 100}));
  const QByteArray host = readBytes(QDir(data_).filePath(QStringLiteral("ZABDatasample.dat")));
  // The host gets the new height in the room line, and the skirting as a length without the height
  // factor.
  EXPECT_TRUE(host.endsWith(QByteArray("\t3000\t1000\t2400\t100\r\nD\t02\t0201\t\t\t3.00\t\r\n"))) << host.toStdString();
}

// The drawing's scale (a real at 1432 of the system area).
double drawingScale(const QJsonObject& dump) {
  const QByteArray area = QByteArray::fromHex(dump.value(QStringLiteral("systemArea")).toString().toLatin1());
  // A system area that is too short gives 0, which no expected scale equals.
  double v = 0;
  // Eight bytes from 1432 on, hence the minimum size of 1440.
  if (area.size() >= 1440) std::memcpy(&v, area.constData() + 1432, sizeof v);
  return v;
}

TEST_F(E2eSession, TypedFormulaIsStoredOnlyOnceItEvaluatesAndFits) {
  makeSample(false);
  play(kSessions + QStringLiteral("takeoff_result_dialog_refusals.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("typed.json")));
  const QString group = itemGroup(dump, QStringLiteral("_R2_A"));
  ASSERT_FALSE(group.isEmpty());
  const QJsonObject item = record(dump, group, "GatherData");
  // The script first types formulas that are turned down. What is stored is the accepted one: 3.00
  // x 1.00 - 0.50 = 2.5.
  EXPECT_EQ(item.value(QStringLiteral("cAreaFormula")).toString(), QStringLiteral("3.00*1.00-0.50"));
  EXPECT_DOUBLE_EQ(item.value(QStringLiteral("dArea")).toDouble(), 2.5);
  const QByteArray host = readBytes(QDir(data_).filePath(QStringLiteral("ZABDatasample.dat")));
  // The host gets the formula as it was typed, not just its value.
  EXPECT_TRUE(host.endsWith(QByteArray("\t3000\t1000\t2400\t0\r\nD\t01\t0101\t\t\t3.00*1.00-0.50\t\r\n")))
      << host.toStdString();
}

TEST_F(E2eSession, NewDrawingFromAPictureIsScaledBothWaysThenInHeight) {
  makeSample(false);
  play(kSessions + QStringLiteral("data_new_from_bmp.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("bmp.json")));
  const QJsonArray elements = dump.value(QStringLiteral("elements")).toArray();
  // The picture is the drawing's one element, so nothing else was left behind by the scaling.
  ASSERT_EQ(elements.size(), 1);
  const QJsonObject picture = elements[0].toObject();
  EXPECT_EQ(picture.value(QStringLiteral("type")).toString(), QStringLiteral("Bitmap"));
  // Placed over the A1 sheet 841 x 594, then 1000 -> 10000 both ways and
  // 1000 -> 5000 in height.
  const QJsonObject g = picture.value(QStringLiteral("geometry")).toObject();
  // u and v are the picture's edges along its width and its height. The width is 841 x 10 = 8410,
  // the height 594 x 10 x 5 = 29700.
  EXPECT_EQ(g.value(QStringLiteral("u")).toArray(), QJsonArray({8410, 0}));
  EXPECT_EQ(g.value(QStringLiteral("v")).toArray(), QJsonArray({0, 29700}));
  // Both steps end up in the drawing's scale: enlarging by 10 and then by 5 gives 1/50.
  EXPECT_DOUBLE_EQ(drawingScale(dump), 1.0 / 10 / 5);
  EXPECT_TRUE(QFileInfo(QDir(data_).filePath(QStringLiteral("図面3.VMP"))).size() > 0);
}

TEST_F(E2eSession, NewDrawingWithoutRoomsWritesAnEmptyTakeoffFile) {
  makeSample(false);
  play(kSessions + QStringLiteral("data_new_from_dxf_empty_calc.txt"));
  // The plan's outline 8000 x 6000, measured 4000 -> 8000: twice the size.
  const QJsonObject dump = readJson(file(QStringLiteral("new.json")));
  // Starting from 0 does no harm because the plan's corner lies at the origin. Elements without
  // these coordinates read as 0 and do not change the result.
  double right = 0, top = 0;
  for (const QJsonValue& v : dump.value(QStringLiteral("elements")).toArray()) {
    const QJsonObject geom = v.toObject().value(QStringLiteral("geometry")).toObject();
    right = std::max({right, geom.value(QStringLiteral("x1")).toDouble(), geom.value(QStringLiteral("x2")).toDouble()});
    top = std::max({top, geom.value(QStringLiteral("y1")).toDouble(), geom.value(QStringLiteral("y2")).toDouble()});
  }
  // The measured 4000 was typed as 8000, so the factor is 2: 8000 becomes 16000 and 6000 becomes
  // 12000.
  EXPECT_DOUBLE_EQ(right, 16000);
  EXPECT_DOUBLE_EQ(top, 12000);
  EXPECT_TRUE(QFileInfo(QDir(data_).filePath(QStringLiteral("図面2.VMP"))).size() > 0);
  const QFileInfo calc(QDir(data_).filePath(QStringLiteral("ZABData図面2.dat")));
  EXPECT_TRUE(calc.exists());
  // A drawing without rooms still gets its file; the host finds an empty one and not none.
  EXPECT_EQ(calc.size(), 0);
  // The host's drawing was left as it was: not saved, so no file of its own.
  EXPECT_FALSE(QFile::exists(QDir(data_).filePath(QStringLiteral("ZABDatasample.dat"))));
}

TEST_F(E2eSession, CopyForTheSecondFloorHasItsOwnTakeoffFile) {
  makeSample(true);
  play(kFixtureSessions + QStringLiteral("e2e_copy_floor.txt"));
  // The rooms and the item are those of the sample with 2F for 1F, and the file is named after the
  // copy.
  const QByteArray expected = QByteArray("H\t0\t2F\t1\t") + cp932Bytes(QStringLiteral("居間")) +
                              "\t\t1\t4000\t3000\t2400\t60\r\nD\t01\t0101\t\t\t4.00*3.00\t" +
                              cp932Bytes(QStringLiteral("床")) + "\r\nH\t0\t2F\t2\t" +
                              cp932Bytes(QStringLiteral("廊下")) + "\t\t1\t3000\t1000\t2400\t0\r\n";
  EXPECT_EQ(readBytes(QDir(data_).filePath(QStringLiteral("ZABData二階.dat"))), expected);
  // The drawing that was copied is neither changed nor saved.
  EXPECT_FALSE(QFile::exists(QDir(data_).filePath(QStringLiteral("ZABDatasample.dat"))));
  const QJsonObject current = readJson(file(QStringLiteral("current.json")));
  // The copied drawing is still the open one, and its rooms keep 1F in memory.
  EXPECT_EQ(record(current, QStringLiteral("_R1"), "RoomData").value(QStringLiteral("cStair")).toString(), QStringLiteral("1F"));

  // The copy is opened in a run of its own, so what is compared comes from its file.
  play(kFixtureSessions + QStringLiteral("e2e_open_copy.txt"));
  const QJsonObject copy = readJson(file(QStringLiteral("copy.json")));
  for (const QString& g : {QStringLiteral("_R1"), QStringLiteral("_R2")})
    EXPECT_EQ(record(copy, g, "RoomData").value(QStringLiteral("cStair")).toString(), QStringLiteral("2F")) << g.toStdString();
  // The storey belongs to the room, so the item's record is the same in both drawings.
  EXPECT_EQ(record(copy, QStringLiteral("_R1_A1"), "GatherData"), record(current, QStringLiteral("_R1_A1"), "GatherData"));
  // Compares just the number of elements and groups, not their content.
  EXPECT_EQ(contents(copy).size(), contents(current).size());
}

TEST_F(E2eSession, HostStartWritesTheHandOverFiles) {
  // The host's construction folder 工事A with its drawing 図面1.VMP.
  const QString construction = QDir(work_).filePath(QStringLiteral("工事A"));
  const DriverRun made = runDriver({QStringLiteral("--make-sample"), construction});
  ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
  // The hand-over files name the folder and the drawing, so the sample gets the names that the
  // host would use.
  ASSERT_TRUE(QFile::rename(QDir(construction).filePath(QStringLiteral("sample.VMP")),
                            QDir(construction).filePath(QStringLiteral("図面1.VMP"))));
  const QString program = QDir(work_).filePath(QStringLiteral("program"));
  const QString drive = QDir(work_).filePath(QStringLiteral("drive"));
  ASSERT_TRUE(QDir().mkpath(program));
  // The program folder starts with just these three settings files.
  for (const QString& name : {QStringLiteral("System.Ini"), QStringLiteral("Formdata.ini"), QStringLiteral("HATCH.INI")})
    ASSERT_TRUE(QFile::copy(QStringLiteral(QDMX_SOURCE_DIR "/samples/program/") + name, QDir(program).filePath(name)));
  // --drive gives the folder in which the ZAB5 tree is looked for below, so the session writes to
  // a temporary folder and not to a real drive.
  const DriverRun r = runDriver({QStringLiteral("--program"), program, QStringLiteral("--drive"), drive,
                                 QStringLiteral("--work"), work_, kFixtureSessions + QStringLiteral("e2e_host_start.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
  // The construction folder's name comes first, then the drawing's name without its extension,
  // each on a line of its own.
  EXPECT_EQ(readBytes(QDir(program).filePath(QStringLiteral("Zumen01.Dat"))), cp932Bytes(QStringLiteral("工事A\r\n図面1\r\n")));
  const QString vedido = fromCp932(readBytes(QDir(drive).filePath(QStringLiteral("ZAB5/QD/SYSTEM/VEDIDO.INI"))));
  EXPECT_TRUE(vedido.contains(QStringLiteral("[前回]"))) << vedido.toStdString();
  // The last drawing is kept by construction: the folder is the key and the drawing the value.
  EXPECT_TRUE(vedido.contains(QStringLiteral("工事A=図面1"))) << vedido.toStdString();
}

// Area and perimeter formulas, values and outline count of one room.
struct RoomWant {
  const char* group;
  const char* name;
  const char* area;
  double dArea;
  const char* length;
  double dLength;
  int lines;
};

// Compares a room's stored values and then its elements. nElmNum alone is not enough: the order
// numbers in the drawing have to be 1 to w.lines, with none missing and none twice.
void expectRoom(const QJsonObject& dump, const RoomWant& w) {
  const QJsonObject r = record(dump, QLatin1String(w.group), "RoomData");
  EXPECT_EQ(r.value(QStringLiteral("cRoomName")).toString(), QString::fromUtf8(w.name)) << w.group;
  EXPECT_EQ(r.value(QStringLiteral("cFormulaArea")).toString(), QLatin1String(w.area)) << w.group;
  EXPECT_DOUBLE_EQ(r.value(QStringLiteral("dFloorArea")).toDouble(), w.dArea) << w.group;
  EXPECT_EQ(r.value(QStringLiteral("cFormulaLength")).toString(), QLatin1String(w.length)) << w.group;
  EXPECT_DOUBLE_EQ(r.value(QStringLiteral("dRoomLength")).toDouble(), w.dLength) << w.group;
  EXPECT_EQ(r.value(QStringLiteral("nElmNum")).toInt(), w.lines) << w.group;
  std::vector<int> order(static_cast<size_t>(w.lines));
  for (int i = 0; i < w.lines; ++i) order[static_cast<size_t>(i)] = i + 1;
  std::vector<int> got = lineNumbers(dump, QLatin1String(w.group));
  // lineNumbers() reads lines only, so the arcs of the outline are added here. A room of three
  // lines and one arc then gives 1 to 4 as well.
  for (const QJsonObject& a : members(dump, QLatin1String(w.group), QStringLiteral("Arc"))) {
    const QByteArray ua = QByteArray::fromHex(a.value(QStringLiteral("userArea")).toString().toLatin1());
    if (ua.size() >= 2) got.push_back(static_cast<uint8_t>(ua[0]) | (static_cast<uint8_t>(ua[1]) << 8));
  }
  // The arcs were appended after the sorted lines, so the numbers are sorted once more.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, order) << w.group;
}

TEST_F(E2eSession, RectangleRoomsWithPlusMinusCorrectionAndArc) {
  makeSample(false);
  play(kSessions + QStringLiteral("rooms_define_rectangle.txt"));
  expectRoom(readJson(file(QStringLiteral("rect.json"))),
             {"_R3", "事務室", "3.60*2.70", 9.72, "(3.60+2.70)*2", 12.6, 4});
  // A room drawn as a rectangle keeps 3.60*2.70 as a product in the sum. The perimeter was one
  // bracket before; an outline of eight sides has to be spelled out.
  expectRoom(readJson(file(QStringLiteral("rect_plus.json"))),
             {"_R3", "事務室", "3.60*2.70+1.00*1.00", 10.72, "3.60+1.20+1.00+1.00+1.00+0.50+3.60+2.70", 14.6, 8});
  // A corrected side of a rectangle changes both formulas.
  expectRoom(readJson(file(QStringLiteral("rect_corrected.json"))),
             {"_R4", "倉庫", "3.70*2.70", 9.99, "(3.70+2.70)*2", 12.8, 4});
  const QJsonObject arc = readJson(file(QStringLiteral("arc.json")));
  // A 3.00 x 2.00 rectangle with a half circle of radius 1 on one end: 6.00 + 1.57 = 7.57. The arc
  // enters the perimeter as 3.14, which makes 11.14.
  expectRoom(arc, {"_R5", "円弧室", "7.57", 7.57, "3.00+3.14+3.00+2.00", 11.14, 4});
  // The arc stays one element and is not broken up into short lines.
  EXPECT_EQ(members(arc, QStringLiteral("_R5"), QStringLiteral("Arc")).size(), 1);
  // The rooms before are as they were.
  expectRoom(arc, {"_R3", "事務室", "3.60*2.70+1.00*1.00", 10.72, "3.60+1.20+1.00+1.00+1.00+0.50+3.60+2.70", 14.6, 8});
}

TEST_F(E2eSession, PointSequenceRoomsAnOuterAreaAndACorrectedSide) {
  makeSample(false);
  play(kSessions + QStringLiteral("rooms_define.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("rooms.json")));
  // The area of a point sequence is its value: a corrected side changes the perimeter only.
  expectRoom(dump, {"_R3", "居間", "9.72", 9.72, "3.60+2.70+3.60+2.70", 12.6, 4});
  expectRoom(dump, {"_R4", "寝室", "9.72", 9.72, "3.70+2.70+3.70+2.70", 12.8, 4});
  // A right triangle with legs of 2.00 and 1.00: the third side is the square root of 5, written
  // 2.24, and the area is 1.
  expectRoom(dump, {"_O1", "庭", "1.00", 1, "2.00+1.00+2.24", 5.24, 3});
  EXPECT_EQ(record(dump, QStringLiteral("_O1"), "RoomData").value(QStringLiteral("nRoomType")).toInt(), 1);
  // The refused first OK left no second room.
  EXPECT_TRUE(record(dump, QStringLiteral("_R5"), "RoomData").isEmpty());
}

TEST_F(E2eSession, PlusMinusRefusesARoomWithItemsAndAddsToTheHall) {
  makeSample(false);
  play(kSessions + QStringLiteral("rooms_plus_minus.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("pm.json")));
  // The living room holds a floor item, so the refused change has to leave both formulas and all
  // four lines as the sample has them.
  expectRoom(dump, {"_R1", "居間", "4.00*3.00", 12, "(4.00+3.00)*2", 14, 4});
  // A piece of 1.00 x 0.60 is added on the hall's short side, of which 0.20 remains at either end.
  // The area grows from 3 to 3.6 and the perimeter by twice 1.00, from 8 to 10.
  expectRoom(dump, {"_R2", "廊下", "3.00*1.00+1.00*0.60", 3.6, "3.00+0.20+1.00+0.60+1.00+0.20+3.00+1.00", 10, 8});
  EXPECT_EQ(record(dump, QStringLiteral("_R1_A1"), "GatherData").value(QStringLiteral("cAreaFormula")).toString(),
            QStringLiteral("4.00*3.00"));
}

TEST_F(E2eSession, RoomListStoresColourDoneAndNameAndDeletesTheRoom) {
  makeSample(false);
  play(kSessions + QStringLiteral("rooms_list.txt"));
  const QJsonObject list = readJson(file(QStringLiteral("list.json")));
  const QJsonObject corridor = record(list, QStringLiteral("_R2"), "RoomData");
  EXPECT_EQ(corridor.value(QStringLiteral("cRoomName")).toString(), QStringLiteral("通路"));
  EXPECT_TRUE(corridor.value(QStringLiteral("bRoomFixed")).toBool());
  // Red is in the lowest byte, the reverse of the usual RRGGBB notation.
  EXPECT_EQ(corridor.value(QStringLiteral("nRoomColor")).toInt(), 0x0000FF) << "red as the drawing stores it";
  // Counts visible paints alone, since a paint may also be in the drawing while hidden. The sample
  // has two rooms, so two are expected.
  int paints = 0;
  for (const QJsonValue& e : list.value(QStringLiteral("elements")).toArray())
    if (e.toObject().value(QStringLiteral("type")).toString() == QLatin1String("Paint") &&
        e.toObject().value(QStringLiteral("visible")).toBool())
      ++paints;
  EXPECT_EQ(paints, 2) << "閉じる turned the room colours on";
  const QJsonObject deleted = readJson(file(QStringLiteral("deleted.json")));
  EXPECT_TRUE(record(deleted, QStringLiteral("_R2"), "RoomData").isEmpty());
  // These two checks also show that the dump was written; the empty record above would look the
  // same without it.
  EXPECT_FALSE(record(deleted, QStringLiteral("_R1"), "RoomData").isEmpty());
  EXPECT_FALSE(record(deleted, QStringLiteral("_R1_A1"), "GatherData").isEmpty());
}

TEST_F(E2eSession, TakeOffListStoresTheMemoAndTheFinishChangeTheRoom) {
  makeSample(false);
  play(kSessions + QStringLiteral("takeoff_list.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("list.json")));
  // The name changed in the list is stored in the room's record, while the memo goes to the item.
  EXPECT_EQ(record(dump, QStringLiteral("_R1"), "RoomData").value(QStringLiteral("cRoomName")).toString(),
            QStringLiteral("リビング"));
  const QJsonObject item = record(dump, QStringLiteral("_R1_A1"), "GatherData");
  EXPECT_EQ(item.value(QStringLiteral("cMemo")).toString(), QStringLiteral("床暖房"));
  EXPECT_EQ(item.value(QStringLiteral("cFinishCode")).toString(), QStringLiteral("0101"));
  // Changing memo and finish leaves the measured formula alone.
  EXPECT_EQ(item.value(QStringLiteral("cAreaFormula")).toString(), QStringLiteral("4.00*3.00"));
}

TEST_F(E2eSession, ClosingWithYesSavesTheNewRoomAndReopensIt) {
  makeSample(false);
  play(kSessions + QStringLiteral("close_with_changes.txt"));
  const QJsonObject changed = readJson(file(QStringLiteral("changed.json")));
  // A square of 2.00 clicked corner by corner: the area is its value, 4.00, and the perimeter has
  // four terms.
  expectRoom(changed, {"_R3", "和室", "4.00", 4, "2.00+2.00+2.00+2.00", 8, 4});
  EXPECT_EQ(record(changed, QStringLiteral("_R3"), "RoomData").value(QStringLiteral("nRoomNo")).toInt(), 3);
  const QJsonObject reopened = readJson(file(QStringLiteral("reopened.json")));
  // The second dump comes after the close and a new opening, so the equality shows that the answer
  // yes stored everything.
  EXPECT_EQ(reopened.value(QStringLiteral("records")), changed.value(QStringLiteral("records")));
  EXPECT_EQ(contents(reopened), contents(changed));
}

TEST_F(E2eSession, NewDrawingFromADxfIsCorrectedToTrueSizeBothWays) {
  // No sample is made here: the script starts from an empty work folder, so everything in the dump
  // comes from the DXF.
  play(kSessions + QStringLiteral("data_new_from_dxf.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("new.json")));
  // The 8000 x 6000 plan measured 4000 where 8000 was typed: twice as large both ways.
  QStringList lines;
  for (const QJsonValue& v : dump.value(QStringLiteral("elements")).toArray()) {
    const QJsonObject g = v.toObject().value(QStringLiteral("geometry")).toObject();
    // One text for each line in the form x1,y1-x2,y2, so a single comparison covers the number of
    // lines and all their ends.
    lines << QStringLiteral("%1,%2-%3,%4")
                 .arg(g.value(QStringLiteral("x1")).toDouble())
                 .arg(g.value(QStringLiteral("y1")).toDouble())
                 .arg(g.value(QStringLiteral("x2")).toDouble())
                 .arg(g.value(QStringLiteral("y2")).toDouble());
  }
  // Sorted as text and not by value, so the expected list has 16000 before 8000.
  lines.sort();
  // The four outer walls and the partition, which has moved from 4000 to 8000.
  EXPECT_EQ(lines, (QStringList{"0,0-16000,0", "0,12000-0,0", "16000,0-16000,12000", "16000,12000-0,12000",
                                "8000,0-8000,12000"}));
  // An imported plan holds lines but no rooms and no items.
  EXPECT_TRUE(dump.value(QStringLiteral("records")).toObject().isEmpty());
}

TEST_F(E2eSession, StartWithADrawingLoadsEveryRecord) {
  makeSample(false);
  play(kSessions + QStringLiteral("start_with_drawing.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("start.json")));
  expectRoom(dump, {"_R1", "居間", "4.00*3.00", 12, "(4.00+3.00)*2", 14, 4});
  expectRoom(dump, {"_R2", "廊下", "3.00*1.00", 3, "(3.00+1.00)*2", 8, 4});
  EXPECT_EQ(record(dump, QStringLiteral("_R1_A1"), "GatherData").value(QStringLiteral("cAreaFormula")).toString(),
            QStringLiteral("4.00*3.00"));
  // The two rooms and the floor item, and no record besides.
  EXPECT_EQ(dump.value(QStringLiteral("records")).toObject().size(), 3);
}

// The box of the pixels in which two pictures of one size differ.
QRect changedBox(const QImage& a, const QImage& b) {
  QRect box;
  // Pictures of different size cannot be compared; the empty box returned is not valid, so the
  // callers' isValid() checks fail.
  if (a.size() != b.size()) return box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

// Distance from (x, y) to the segment of a dumped Line.
double toLine(const QJsonObject& g, double x, double y) {
  // Projects the point onto the line and limits the foot to the segment, so a point beyond an end
  // is measured to that end. For a segment from (0, 0) to (4000, 0) and the point (5000, 0), t is
  // 1.25, cut to 1, and the distance is 1000.
  const double x1 = g.value(QStringLiteral("x1")).toDouble(), y1 = g.value(QStringLiteral("y1")).toDouble();
  const double x2 = g.value(QStringLiteral("x2")).toDouble(), y2 = g.value(QStringLiteral("y2")).toDouble();
  const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
  // A segment of no length would divide by zero; t = 0 then measures to its starting point.
  const double t = len2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy));
}

TEST_F(E2eSession, TheSampleRoomsLieOnTheWallsOfTheSamplePlan) {
  ASSERT_TRUE(QDir().mkpath(data_));
  // The plan is put into the data folder before the sample is made there.
  ASSERT_TRUE(QFile::copy(QStringLiteral(QDMX_SOURCE_DIR "/samples/data/plan.dxf"), QDir(data_).filePath(QStringLiteral("plan.dxf"))));
  makeSample(true);
  play(kFixtureSessions + QStringLiteral("e2e_reopen_dump.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("reopened.json")));
  // The walls are the lines that belong to no group; outlines of rooms and items carry their
  // group's name.
  QList<QJsonObject> walls;
  for (const QJsonValue& v : dump.value(QStringLiteral("elements")).toArray())
    if (v.toObject().value(QStringLiteral("type")).toString() == QStringLiteral("Line") &&
        v.toObject().value(QStringLiteral("group")).toString().isEmpty())
      walls << v.toObject().value(QStringLiteral("geometry")).toObject();
  // Makes sure that the plan's walls are in the drawing before distances to them are taken.
  ASSERT_GT(walls.size(), 20);
  for (const QString& room : {QStringLiteral("_R1"), QStringLiteral("_R2")}) {
    const QList<QJsonObject> outline = members(dump, room, QStringLiteral("Line"));
    ASSERT_EQ(outline.size(), 4) << room.toStdString();
    for (const QJsonObject& e : outline) {
      const QJsonObject g = e.value(QStringLiteral("geometry")).toObject();
      // The digit completes the names x1, y1 and x2, y2, so both ends of every outline line are
      // tested.
      for (const char* end : {"1", "2"}) {
        const double x = g.value(QStringLiteral("x") + QLatin1String(end)).toDouble();
        const double y = g.value(QStringLiteral("y") + QLatin1String(end)).toDouble();
        double nearest = 1e300;
        for (const QJsonObject& w : walls) nearest = std::min(nearest, toLine(w, x, y));
        // One drawing unit of play is allowed. Should there be no wall, nearest would stay at
        // 1e300 and fail.
        EXPECT_LE(nearest, 1.0) << room.toStdString() << " corner " << x << "," << y;
      }
    }
    // Its name in the middle, in the room colour.
    const QList<QJsonObject> name = members(dump, room, QStringLiteral("String"));
    ASSERT_EQ(name.size(), 1) << room.toStdString();
    EXPECT_EQ(name[0].value(QStringLiteral("colour")).toInt(), 5);
  }
  // The floor item drawn with its hatch.
  const QList<QJsonObject> hatch = members(dump, QStringLiteral("_R1_A1"), QStringLiteral("Hatch"));
  ASSERT_EQ(hatch.size(), 1);
  EXPECT_EQ(hatch[0].value(QStringLiteral("geometry")).toObject().value(QStringLiteral("pattern")).toString(), QStringLiteral("格子"));
  // Besides its hatch, the item keeps the four lines of its own outline.
  EXPECT_EQ(members(dump, QStringLiteral("_R1_A1"), QStringLiteral("Line")).size(), 4);
}

TEST_F(E2eSession, PlanShowsTheNewRoomsNameAndItsTakeOffAndTheDialogsShowAllTheyHold) {
  ASSERT_TRUE(QDir().mkpath(data_));
  ASSERT_TRUE(QFile::copy(QStringLiteral(QDMX_SOURCE_DIR "/samples/data/plan.dxf"), QDir(data_).filePath(QStringLiteral("plan.dxf"))));
  makeSample(true);
  // A dialog or tool window that cuts off a grid column or a control fails the session.
  play(kFixtureSessions + QStringLiteral("e2e_plan_shots.txt"));

  // The room's name: centred, in the room colour, at least as tall as the
  // underlay's own room labels (both are drawn at the one zoom-fit scale).
  const QJsonObject room = readJson(file(QStringLiteral("room.json")));
  const QList<QJsonObject> name = members(room, QStringLiteral("_R3"), QStringLiteral("String"));
  ASSERT_EQ(name.size(), 1);
  const QJsonObject text = name[0].value(QStringLiteral("geometry")).toObject();
  EXPECT_EQ(text.value(QStringLiteral("points")).toArray(), QJsonArray({QJsonArray({1800, 4500})}));
  EXPECT_EQ(name[0].value(QStringLiteral("colour")).toInt(), 5);
  // The tallest ungrouped text is taken as the measure, so the new name has to match the largest
  // label and not just an average one.
  double labels = 0;
  for (const QJsonValue& v : room.value(QStringLiteral("elements")).toArray()) {
    const QJsonObject e = v.toObject();
    if (e.value(QStringLiteral("group")).toString().isEmpty() && e.value(QStringLiteral("type")).toString() == QStringLiteral("String"))
      labels = std::max(labels, e.value(QStringLiteral("geometry")).toObject().value(QStringLiteral("height")).toDouble());
  }
  // Without any label the height check below would pass for every name.
  ASSERT_GT(labels, 0) << "the underlay's room labels";
  EXPECT_GE(text.value(QStringLiteral("height")).toDouble(), labels);

  // The floor: a hatch of a pattern HATCH.INI holds, and the plan changed
  // inside the room.
  const QJsonObject floor = readJson(file(QStringLiteral("floor.json")));
  const QString group = itemGroup(floor, QStringLiteral("_R3_A"));
  ASSERT_FALSE(group.isEmpty());
  const QList<QJsonObject> hatch = members(floor, group, QStringLiteral("Hatch"));
  ASSERT_EQ(hatch.size(), 1);
  EXPECT_TRUE(hatch[0].value(QStringLiteral("visible")).toBool());
  const QString pattern = hatch[0].value(QStringLiteral("geometry")).toObject().value(QStringLiteral("pattern")).toString();
  const QByteArray ini = readBytes(QStringLiteral(QDMX_SOURCE_DIR "/samples/program/HATCH.INI"));
  EXPECT_FALSE(pattern.isEmpty());
  // The settings file is CP932 while the dump is Unicode, so the name is converted before the
  // search. The brackets demand a whole section name and not a part of one.
  EXPECT_TRUE(ini.contains("[" + cp932Bytes(pattern) + "]")) << pattern.toStdString();

  const QImage before(file(QStringLiteral("before.png"))), withRoom(file(QStringLiteral("room.png"))),
      withFloor(file(QStringLiteral("floor.png")));
  ASSERT_FALSE(before.isNull());
  // The first box is what the room added to the picture, the second is what the floor added after
  // that. Both come from comparing neighbouring steps, so neither includes the other's change.
  const QRect roomBox = changedBox(before, withRoom);
  ASSERT_TRUE(roomBox.isValid()) << "the new room shows";
  const QRect floorBox = changedBox(withRoom, withFloor);
  ASSERT_TRUE(floorBox.isValid()) << "the floor take-off shows";
  // Three pixels of margin allow for the width of the drawn lines.
  EXPECT_TRUE(roomBox.adjusted(-3, -3, 3, 3).contains(floorBox))
      << "room " << roomBox.x() << "," << roomBox.y() << " " << roomBox.width() << "x" << roomBox.height() << ", floor "
      << floorBox.x() << "," << floorBox.y() << " " << floorBox.width() << "x" << floorBox.height();

  // A missing picture loads as a null image, so this checks that every shot was written and can be
  // read.
  for (const char* shot : {"room_type.png", "room_dialog.png", "gather_dialog.png", "result_dialog.png", "main_1024.png"})
    EXPECT_FALSE(QImage(file(QString::fromLatin1(shot))).isNull()) << shot;
  // The last shot is taken of a main window 1024 pixels wide, whose content has to fit that width.
  EXPECT_EQ(QImage(file(QStringLiteral("main_1024.png"))).width(), 1024);
}

TEST_F(E2eSession, WithRoomPaintOnTheTakeOffShowsThePaintInsteadOfTheHatch) {
  // A program folder whose settings show room paints.
  const QString program = file(QStringLiteral("program"));
  ASSERT_TRUE(QDir().mkpath(program));
  for (const QString& name : QDir(QStringLiteral(QDMX_SOURCE_DIR "/samples/program")).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(QStringLiteral(QDMX_SOURCE_DIR "/samples/program/") + name, QDir(program).filePath(name)));
  QByteArray ini = readBytes(QDir(program).filePath(QStringLiteral("System.Ini")));
  // replace() does nothing when the text is not found, so this makes sure there is a setting to
  // change. The line breaks around it keep a key such as 199 from matching.
  ASSERT_TRUE(ini.contains("\r\n99=0\r\n"));
  ini.replace("\r\n99=0\r\n", "\r\n99=1\r\n");
  QFile out(QDir(program).filePath(QStringLiteral("System.Ini")));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  out.write(ini);
  // Closed before the driver starts, so that the changed settings are on disk and not in a buffer.
  out.close();
  // makeSample() names no program folder, so the driver is run directly. Both runs get the same
  // folder, and the changed setting holds for making the sample as well as for the session.
  const DriverRun made = runDriver({QStringLiteral("--program"), program, QStringLiteral("--make-sample"), data_});
  ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
  const DriverRun r = runDriver({QStringLiteral("--program"), program, QStringLiteral("--work"), work_,
                                 kFixtureSessions + QStringLiteral("e2e_paint_takeoff.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();

  const QJsonObject dump = readJson(file(QStringLiteral("paint.json")));
  const QString group = itemGroup(dump, QStringLiteral("_R2_A"));
  ASSERT_FALSE(group.isEmpty());
  const QList<QJsonObject> hatch = members(dump, group, QStringLiteral("Hatch"));
  ASSERT_EQ(hatch.size(), 1);
  // The hatch is still made and stored, but hidden; the paint of the room is what shows.
  EXPECT_FALSE(hatch[0].value(QStringLiteral("visible")).toBool());
  const QList<QJsonObject> paint = members(dump, QStringLiteral("_R2"), QStringLiteral("Paint"));
  ASSERT_EQ(paint.size(), 1);
  EXPECT_TRUE(paint[0].value(QStringLiteral("visible")).toBool());
}


// A copy of the sample program folder with its pictures; returns its path.
QString copyProgramFolder(const QString& target) {
  const QString src = QStringLiteral(QDMX_SOURCE_DIR "/samples/program/");
  // Makes the target and its BMP folder in one call, so the copies below have a place to go.
  QDir().mkpath(target + QStringLiteral("/BMP"));
  for (const QString& name : QDir(src).entryList(QDir::Files)) QFile::copy(src + name, target + QLatin1Char('/') + name);
  for (const QString& name : QDir(src + QStringLiteral("BMP")).entryList(QDir::Files))
    QFile::copy(src + QStringLiteral("BMP/") + name, target + QStringLiteral("/BMP/") + name);
  return target;
}

// Goes through the lines, remembers the section it is in and returns the first match. Section
// names ignore case, keys do not. The text "(missing)" tells an absent key from one with an empty
// value.
QString iniValue(const QByteArray& ini, const QString& section, const QString& key) {
  QString current;
  for (const QString& raw : fromCp932(ini).split(QStringLiteral("\r\n"))) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('['))) current = line.mid(1, line.size() - 2);
    else if (current.compare(section, Qt::CaseInsensitive) == 0 && line.startsWith(key + QLatin1Char('=')))
      return line.mid(key.size() + 1);
  }
  return QStringLiteral("(missing)");
}

TEST_F(E2eSession, MasterValuesGoToSystemIniAndLeaveTheDrawing) {
  const QString program = copyProgramFolder(file(QStringLiteral("program")));
  const QString iniPath = QDir(program).filePath(QStringLiteral("System.Ini"));
  QByteArray ini = readBytes(iniPath);
  // The value is turned to 0 first, so the 1 found afterwards can only have been written by the
  // session.
  ASSERT_TRUE(ini.contains("UPDOWN=1"));
  ini.replace("UPDOWN=1", "UPDOWN=0");
  QFile out(iniPath);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  out.write(ini);
  out.close();
  const DriverRun made = runDriver({QStringLiteral("--program"), program, QStringLiteral("--make-sample"), data_});
  ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
  const DriverRun r = runDriver({QStringLiteral("--program"), program, QStringLiteral("--work"), work_,
                                 kSessions + QStringLiteral("data_settings_master.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();

  const QByteArray after = readBytes(iniPath);
  EXPECT_EQ(iniValue(after, QStringLiteral("Wheel"), QStringLiteral("UPDOWN")), QStringLiteral("1"));
  EXPECT_EQ(iniValue(after, QStringLiteral("system"), QStringLiteral("2")), QStringLiteral("16777215"));  // the cursor
  // A key the session did not change has to keep its value when the file is written.
  EXPECT_EQ(iniValue(after, QStringLiteral("system"), QStringLiteral("4")), iniValue(ini, QStringLiteral("system"), QStringLiteral("4")));
  EXPECT_EQ(iniValue(after, QStringLiteral("system"), QStringLiteral("29")), QStringLiteral("斜線"));  // the floor hatch
  // Storing a few values may not drop others, so all keys from 0 to 99 are looked for.
  for (int key = 0; key < 100; ++key)
    EXPECT_NE(iniValue(after, QStringLiteral("system"), QString::number(key)), QStringLiteral("(missing)")) << key;
  // Master values are for the program, so the drawing's own system area has to be the same before
  // and after.
  EXPECT_EQ(readJson(file(QStringLiteral("before.json"))).value(QStringLiteral("systemArea")),
            readJson(file(QStringLiteral("after.json"))).value(QStringLiteral("systemArea")));
}

TEST_F(E2eSession, RoomColoursTurnedOnShowEveryRoomsPaint) {
  makeSample(false);
  play(kSessions + QStringLiteral("data_settings_property.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("paint.json")));
  for (const char* room : {"_R1", "_R2"}) {
    const QList<QJsonObject> paint = members(dump, QString::fromLatin1(room), QStringLiteral("Paint"));
    // Each room has exactly one paint; switching the colours on must not add a second.
    ASSERT_EQ(paint.size(), 1) << room;
    EXPECT_TRUE(paint[0].value(QStringLiteral("visible")).toBool()) << room;
  }
  const QList<QJsonObject> hatch = members(dump, QStringLiteral("_R1_A1"), QStringLiteral("Hatch"));
  ASSERT_EQ(hatch.size(), 1);
  // Paint and hatch cover the same floor, so the hatch is hidden while the paint shows, but it
  // stays in the drawing.
  EXPECT_FALSE(hatch[0].value(QStringLiteral("visible")).toBool());
}

TEST_F(E2eSession, HatchingEditReplacesTheItemsHatchByAHiddenOne) {
  makeSample(false);
  play(kSessions + QStringLiteral("rooms_edit_hatch.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("hatch.json")));
  const QList<QJsonObject> hatch = members(dump, QStringLiteral("_R1_A1"), QStringLiteral("Hatch"));
  // Exactly one, so the old hatch was removed and not just joined by the new one.
  ASSERT_EQ(hatch.size(), 1);
  EXPECT_FALSE(hatch[0].value(QStringLiteral("visible")).toBool());
  // The edit replaces the hatch alone: the item's outline keeps its four numbered lines, and its
  // record is still there.
  EXPECT_EQ(lineNumbers(dump, QStringLiteral("_R1_A1")), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(record(dump, QStringLiteral("_R1_A1"), "GatherData").isEmpty());
}

// A group's lines as their geometry texts, sorted, and the box they span.
QStringList lineTexts(const QJsonObject& dump, const QString& group) {
  // Leaves out numbers, layers and colours, so two groups give equal lists when their lines have
  // exactly the same coordinates.
  QStringList out;
  for (const QJsonObject& e : members(dump, group, QStringLiteral("Line")))
    out << QString::fromUtf8(QJsonDocument(e.value(QStringLiteral("geometry")).toObject()).toJson(QJsonDocument::Compact));
  out.sort();
  return out;
}
// Returns left, bottom, right and top, rounded to whole units because turning leaves small
// remainders in the coordinates. A group without lines keeps the starting values of 1e300, which
// match no expected box.
std::vector<double> lineBox(const QJsonObject& dump, const QString& group) {
  std::vector<double> box{1e300, 1e300, -1e300, -1e300};
  for (const QJsonObject& e : members(dump, group, QStringLiteral("Line"))) {
    const QJsonObject g = e.value(QStringLiteral("geometry")).toObject();
    for (const char* end : {"1", "2"}) {
      const double x = std::round(g.value(QStringLiteral("x") + QLatin1String(end)).toDouble());
      const double y = std::round(g.value(QStringLiteral("y") + QLatin1String(end)).toDouble());
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
  }
  for (double& v : box)
    if (v == 0) v = 0;  // no -0
  return box;
}

TEST_F(E2eSession, PastedOuterAreaLiesOverTheOriginalAndACancelledPasteLeavesNothing) {
  makeSample(false);
  play(kSessions + QStringLiteral("rooms_copy_paste.txt"));
  const QJsonObject before = readJson(file(QStringLiteral("before.json")));
  // Two missing dumps would also be equal, so the first must be shown to exist.
  ASSERT_FALSE(before.isEmpty());
  // The whole dump is compared, element numbers included.
  EXPECT_EQ(readJson(file(QStringLiteral("cancelled.json"))), before);
  // the cancelled paste used _O2; Enter put _O3 exactly over _O1
  const QJsonObject pasted = readJson(file(QStringLiteral("pasted.json")));
  // Exact equality: the paste has to give the same coordinates, not merely close ones.
  EXPECT_EQ(lineTexts(pasted, QStringLiteral("_O3")), lineTexts(pasted, QStringLiteral("_O1")));
  EXPECT_EQ(lineNumbers(pasted, QStringLiteral("_O3")), (std::vector<int>{1, 2, 3, 4}));
  const QJsonObject room = record(pasted, QStringLiteral("_O3"), "RoomData");
  EXPECT_EQ(room.value(QStringLiteral("nRoomNo")).toInt(), 4);  // one above the largest
  EXPECT_EQ(room.value(QStringLiteral("cRoomName")).toString(), QStringLiteral("駐車場"));
  EXPECT_EQ(room.value(QStringLiteral("cStair")).toString(), QStringLiteral("GG"));
  EXPECT_EQ(room.value(QStringLiteral("nRoomType")).toInt(), 1);
  // turned by 30° about the base point (1234.5, -678.25), which went to (8000, -1500)
  const QJsonObject turned = readJson(file(QStringLiteral("turned.json")));
  EXPECT_EQ(record(turned, QStringLiteral("_O4"), "RoomData").value(QStringLiteral("cRoomName")).toString(),
            QStringLiteral("駐輪場"));
  EXPECT_EQ(record(turned, QStringLiteral("_O4"), "RoomData").value(QStringLiteral("nRoomNo")).toInt(), 5);
  // The area measures 3000 x 2000. Turned by 30°, its box is 3000 x 0.866 + 2000 x 0.5 = 3598 wide
  // and 3000 x 0.5 + 2000 x 0.866 = 3232 high.
  EXPECT_EQ(lineBox(turned, QStringLiteral("_O4")), (std::vector<double>{3092, 2800, 6690, 6032}));
  // The sample's two rooms and floor item plus _O1, _O3 and _O4; nothing remains of the cancelled
  // _O2.
  EXPECT_EQ(readJson(file(QStringLiteral("turned.json"))).value(QStringLiteral("groups")).toArray().size(), 6);
}

TEST_F(E2eSession, MovedHallIsTurnedByTheTypedAngleAndTheRotatedRoomAboutItsMovedCentre) {
  makeSample(false);
  play(kSessions + QStringLiteral("rooms_move_rotate.txt"));
  // the hall (4000, 0)-(7000, 1000), its base point (4000, 0) to (9000, -1000), turned by 270°
  const QJsonObject moved = readJson(file(QStringLiteral("moved.json")));
  // A turn by 270° takes (x, y) to (y, -x). Seen from its base point the hall spans 3000 by 1000,
  // which becomes 0 to 1000 across and -3000 to 0 upwards. Moved to (9000, -1000), that is the
  // expected box.
  EXPECT_EQ(lineBox(moved, QStringLiteral("_R2")), (std::vector<double>{9000, -4000, 10000, -1000}));
  EXPECT_EQ(lineNumbers(moved, QStringLiteral("_R2")), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(record(moved, QStringLiteral("_R2"), "RoomData").value(QStringLiteral("cRoomName")).toString(),
            QStringLiteral("廊下"));
  const QList<QJsonObject> name = members(moved, QStringLiteral("_R2"), QStringLiteral("String"));
  ASSERT_EQ(name.size(), 1);
  // The name goes along with the room but stays level.
  EXPECT_EQ(name[0].value(QStringLiteral("geometry")).toObject().value(QStringLiteral("angle")).toDouble(), 0);
  // the living room turned by 90° about its centre moved to (0, 0), its floor item with it
  const QJsonObject rotated = readJson(file(QStringLiteral("rotated.json")));
  // A quarter turn about (0, 0) takes (x, y) to (-y, x), so a room of 4000 x 3000 from the origin
  // ends up 3000 wide on the left and 4000 high.
  EXPECT_EQ(lineBox(rotated, QStringLiteral("_R1")), (std::vector<double>{-3000, 0, 0, 4000}));
  // The item has a group of its own, so its box shows that it was turned together with the room.
  EXPECT_EQ(lineBox(rotated, QStringLiteral("_R1_A1")), lineBox(rotated, QStringLiteral("_R1")));
}

// A session run with a fresh work folder sees nothing an earlier run left there.
TEST_F(E2eSession, FreshWorkFolderDropsWhatAnEarlierRunLeft) {
  // A folder below the test's own, so that emptying it leaves the script beside it alone.
  const QString work = QDir(work_).filePath(QStringLiteral("session"));
  ASSERT_TRUE(QDir().mkpath(work));
  {
    QFile stale(QDir(work).filePath(QStringLiteral("stale.png")));
    // Opening for writing creates the file; its content does not matter. The block closes it
    // before the driver runs.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  const QString script = file(QStringLiteral("check.txt"));
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script's one check wants the file to be missing, so the exit code tells whether the
    // folder was emptied.
    f.write("answer OK \"ZABMST.DAT\"\nfile \"\"\nstart\ncheck file ${WORK}/stale.png missing\nquit\n");
  }
  DriverRun r = runDriver({QStringLiteral("--work"), work, script});
  EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();  // kept without the option
  r = runDriver({QStringLiteral("--work"), work, QStringLiteral("--fresh-work"), script});
  EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
  // The folder itself remains or is made again; just its contents go.
  EXPECT_TRUE(QDir(work).exists());
  EXPECT_FALSE(QFileInfo::exists(QDir(work).filePath(QStringLiteral("stale.png"))));
  // Exit code 2 stands apart from the 1 of a failed check: the driver refuses to empty a folder
  // that was not named.
  EXPECT_EQ(runDriver({QStringLiteral("--fresh-work"), script}).exitCode, 2);  // no folder named
}

// A door on the living room's bottom wall: its record, the wall's and the
// skirting's formulas, nothing left of the run taken away by Esc, and the
// door in the room's strip.
TEST_F(E2eSession, DoorOnAPlanWallIsStoredAndDeductedFromWallAndSkirting) {
  makeSample(true);
  play(kFixtureSessions + QStringLiteral("e2e_fits_plane.txt"));
  const QJsonObject dump = readJson(file(QStringLiteral("fits.json")));
  const QJsonObject wall = record(dump, QStringLiteral("_R1_L1"), "GatherData");
  // The formula names the door by its mark and not by its size.
  EXPECT_EQ(wall.value(QStringLiteral("cAreaFormula")).toString(), QStringLiteral("(4.00)*2.34-WD1"));
  // 4.00 x 2.34 = 9.36 less the door's full 0.80 x 2.00 = 1.60 gives 7.76. The smaller area stored
  // in the door's own record is not what the wall deducts.
  EXPECT_DOUBLE_EQ(wall.value(QStringLiteral("dArea")).toDouble(), 7.76);
  const QJsonObject skirting = record(dump, QStringLiteral("_R1_L2"), "GatherData");
  EXPECT_EQ(skirting.value(QStringLiteral("cLengFormula")).toString(), QStringLiteral("4.00-WD1"));
  // A skirting loses the door's width and not its area: 4.00 - 0.80 = 3.20.
  EXPECT_DOUBLE_EQ(skirting.value(QStringLiteral("dLeng")).toDouble(), 3.20);
  // itemGroup() returns a name only for a single match, so this also proves that the run taken
  // back by Esc left no second door.
  ASSERT_EQ(itemGroup(dump, QStringLiteral("_R1_L1_F")), QStringLiteral("_R1_L1_F1"));
  const QJsonObject door = record(dump, QStringLiteral("_R1_L1_F1"), "FitsData");
  EXPECT_EQ(door.value(QStringLiteral("cMark")).toString(), QStringLiteral("WD1"));
  EXPECT_EQ(door.value(QStringLiteral("cLabel")).toString(), QStringLiteral("WD1"));
  EXPECT_EQ(door.value(QStringLiteral("nFitsFlag")).toInt(), -1);
  // This number ties the door to the wall item from which it is deducted.
  EXPECT_EQ(door.value(QStringLiteral("nWallDetailNum")).toInt(), wall.value(QStringLiteral("nDetailNum")).toInt());
  // 800 by 2000 reaching the floor, the wall finish starting at 60: 0.80 x 1.94.
  EXPECT_DOUBLE_EQ(door.value(QStringLiteral("dArea")).toDouble(), 1.55);
  // 800 wide and centred on 1500 along the wall, from the floor up to 2000. The fifth point closes
  // the outline.
  EXPECT_EQ(door.value(QStringLiteral("dPolyX")).toArray(), QJsonArray({1100, 1100, 1900, 1900, 1100}));
  EXPECT_EQ(door.value(QStringLiteral("dPolyY")).toArray(), QJsonArray({0, 2000, 2000, 0, 0}));
  ASSERT_EQ(members(dump, QStringLiteral("_R1_L1_F1"), QStringLiteral("Poly")).size(), 1);
  const QList<QJsonObject> label = members(dump, QStringLiteral("_R1_L1_F1"), QStringLiteral("String"));
  ASSERT_EQ(label.size(), 1);
  EXPECT_EQ(label[0].value(QStringLiteral("layer")).toInt(), 104);
  EXPECT_EQ(label[0].value(QStringLiteral("geometry")).toObject().value(QStringLiteral("text")).toString(), QStringLiteral("WD1"));

  // Compared without element numbers, since the cancelled run may have used some up.
  EXPECT_EQ(contents(readJson(file(QStringLiteral("fits_esc.json")))), contents(dump));
  const QJsonObject strip = readJson(file(QStringLiteral("fits_strip.json")));
  // The strip has to show the door once, under the same group as in the plan.
  EXPECT_EQ(members(strip, QStringLiteral("_R1_L1_F1"), QStringLiteral("Poly")).size(), 1);
  for (const char* shot : {"fits_dialog.png", "fits_placed.png", "fits_strip.png"})
    EXPECT_FALSE(QImage(file(QString::fromLatin1(shot))).isNull()) << shot;
}

// The commands on placed fittings in a plan: deleted in the strip, gone from
// both views with the wall's terms kept; edited, the wall trades one -WD1
// for -(AW2*2); the copy and the move change no formula.
TEST_F(E2eSession, PlacedFittingsAreEditedCopiedMovedAndDeletedInAPlan) {
  makeSample(true);
  play(kSessions + QStringLiteral("elevation_fits_edit.txt"));
  // Reads the named dump anew at each call, so one test can follow the wall's formula from step to
  // step.
  auto wallFormula = [&](const char* dump) {
    return record(readJson(file(QString::fromLatin1(dump))), QStringLiteral("_R1_L1"), "GatherData")
        .value(QStringLiteral("cAreaFormula"))
        .toString();
  };
  EXPECT_EQ(wallFormula("placed.json"), QStringLiteral("(4.00)*2.34-WD1-WD1"));
  for (const char* d : {"strip_deleted.json", "plan_deleted.json"})
    EXPECT_TRUE(record(readJson(file(QString::fromLatin1(d))), QStringLiteral("_R1_L1_F2"), "FitsData").isEmpty()) << d;
  // Deleting a fitting in a plan leaves the formula as it was, so both terms are still there with
  // one door gone.
  EXPECT_EQ(wallFormula("plan_deleted.json"), QStringLiteral("(4.00)*2.34-WD1-WD1"));
  const QJsonObject edited = readJson(file(QStringLiteral("edited.json")));
  EXPECT_EQ(wallFormula("edited.json"), QStringLiteral("(4.00)*2.34-WD1-(AW2*2)"));
  // An edited fitting is not changed in place: _R1_L1_F1 goes and the new one gets the next free
  // name, _R1_L1_F3.
  EXPECT_TRUE(record(edited, QStringLiteral("_R1_L1_F1"), "FitsData").isEmpty());
  const QJsonObject aw2 = record(edited, QStringLiteral("_R1_L1_F3"), "FitsData");
  EXPECT_EQ(aw2.value(QStringLiteral("cLabel")).toString(), QStringLiteral("AW2*2"));
  // AW2 is 1200 by 900, centred on the click (1000, 50).
  EXPECT_EQ(aw2.value(QStringLiteral("dPolyX")).toArray(), QJsonArray({400, 400, 1600, 1600, 400}));
  EXPECT_EQ(aw2.value(QStringLiteral("dPolyY")).toArray(), QJsonArray({-400, 500, 500, -400, -400}));
  const QJsonObject moved = readJson(file(QStringLiteral("moved.json")));
  EXPECT_EQ(wallFormula("moved.json"), QStringLiteral("(4.00)*2.34-WD1-(AW2*2)"));
  // The copy's record is the edited fitting's, and stays where it was after the move.
  EXPECT_EQ(record(moved, QStringLiteral("_R1_L1_F4"), "FitsData"), aw2);
  const QList<QJsonObject> poly = members(moved, QStringLiteral("_R1_L1_F4"), QStringLiteral("Poly"));
  ASSERT_EQ(poly.size(), 1);
  // The drawn outline did move, although the record compared above did not.
  EXPECT_EQ(poly[0].value(QStringLiteral("geometry")).toObject().value(QStringLiteral("points")).toArray().at(0),
            QJsonArray({2400, 1100}));
  EXPECT_TRUE(record(readJson(file(QStringLiteral("deleted.json"))), QStringLiteral("_R1_L1_F4"), "FitsData").isEmpty());
  for (const char* shot : {"edit_dialog.png", "edited.png", "moved.png"})
    EXPECT_FALSE(QImage(file(QString::fromLatin1(shot))).isNull()) << shot;
}

// The same commands from their menu items in an elevation drawing: the copy
// on the wall face deducts the door once more.
TEST_F(E2eSession, PlacedFittingsInAnElevationDrawingAreCopiedOntoTheWallAndEdited) {
  makeSample(true);
  play(kSessions + QStringLiteral("elevation_fits_drawing_edit.txt"));
  auto wall = [&](const char* dump) {
    return record(readJson(file(QString::fromLatin1(dump))), QStringLiteral("_R3_A2"), "GatherData");
  };
  // In an elevation drawing a copy placed on the wall counts as another opening, unlike the copy
  // in a plan.
  EXPECT_EQ(wall("copied.json").value(QStringLiteral("cAreaFormula")).toString(), QStringLiteral("4.00*2.30-WD1-WD1"));
  // 4.00 x 2.30 = 9.20 less two doors of 1.60 gives 6.00.
  EXPECT_DOUBLE_EQ(wall("copied.json").value(QStringLiteral("dArea")).toDouble(), 6.00);
  EXPECT_EQ(wall("edited.json").value(QStringLiteral("cAreaFormula")).toString(), QStringLiteral("4.00*2.30-WD1-(AW2*2)"));
  // AW2 is 1.20 x 0.90 = 1.08 and counts twice: 9.20 - 1.60 - 2.16 = 5.44.
  EXPECT_DOUBLE_EQ(wall("edited.json").value(QStringLiteral("dArea")).toDouble(), 5.44);
  // Neither moving nor deleting touches the wall's formula here, so the terms of the edit remain.
  for (const char* d : {"moved.json", "deleted.json"})
    EXPECT_EQ(wall(d).value(QStringLiteral("cAreaFormula")).toString(), QStringLiteral("4.00*2.30-WD1-(AW2*2)")) << d;
  const QJsonObject copied = readJson(file(QStringLiteral("copied.json")));
  // The copy takes over the whole record of the door it was made from.
  EXPECT_EQ(record(copied, QStringLiteral("_R3_A2_F2"), "FitsData"), record(copied, QStringLiteral("_R3_A2_F1"), "FitsData"));
}

}  // namespace
}  // namespace qdmx
