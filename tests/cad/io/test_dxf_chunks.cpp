// The entities parsed in chunks on several threads give exactly what one
// thread gives: drawings compared field by field, and failures by their
// message, on the files in the tree and on files made to trip the split
// (values "0", polylines and attributes across chunk starts, line ends,
// truncations, bad numbers late, an early ENDSEC with objects behind).
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <set>
#include <string>
#include <thread>

#include "cad/io/dxf_parallel.h"
#include "cad/io/dxf_reader.h"
#include "cad/io/dxf_writer.h"
#include "dxf_same.h"

namespace qdmx::cad::dxf {
namespace {

struct Outcome {
  bool ok = false;
  QString error;
  Drawing drawing;
};

Outcome read(std::string_view text, Chunking chunking) {
  Outcome o;
  ReadOptions opt;
  opt.chunking = chunking;
  o.ok = readDxf(text, o.drawing, &o.error, opt);
  return o;
}

Outcome serial(std::string_view text) { return read(text, {false, 0, 0, nullptr}); }

// Chunks of these sizes: one record each, a few lines, some records, many.
constexpr std::size_t kChunkSizes[] = {1, 23, 160, 1000};

// The same outcome for every chunk size; the number of chunks the workers'
// parse was kept of, summed over the sizes.
std::size_t expectSameAsSerial(const std::string& text, const std::string& what) {
  const Outcome want = serial(text);
  std::size_t taken = 0;
  for (std::size_t bytes : kChunkSizes) {
    const Outcome got = read(text, {true, 0, bytes, &taken});
    EXPECT_EQ(got.ok, want.ok) << what << ", chunks of " << bytes << ": " << got.error.toStdString();
    EXPECT_EQ(got.error, want.error) << what << ", chunks of " << bytes;
    EXPECT_EQ(testutil::DrawingDiff::between(got.drawing, want.drawing), "") << what << ", chunks of " << bytes;
  }
  return taken;
}

std::string withLineEnds(const std::string& lf, const char* eol) {
  std::string s;
  for (char c : lf) s += c == '\n' ? std::string(eol) : std::string(1, c);
  return s;
}

std::string sectionsAround(const std::string& entities, const std::string& after = "") {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_932\n0\nENDSEC\n"
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nWall\n62\n3\n0\nENDTAB\n0\nENDSEC\n"
         "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nDOOR\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n9\n21\n0\n"
         "0\nARC\n8\nDoor\n10\n0\n20\n0\n40\n9\n50\n0\n51\n90\n0\nENDBLK\n0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n" +
         entities + "0\nENDSEC\n" + after + "0\nEOF\n";
}

// Every kind of record the reader keeps or skips, with names in several
// cases, entities without a layer, texts that are "0", polylines with their
// vertices and inserts with their attributes, comments and paper space.
std::string variedEntities(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    const std::string x = std::to_string(i * 10), y = std::to_string(i % 7);
    const char* layer = (i % 5 == 0) ? "wall" : (i % 5 == 1) ? "WALL" : (i % 5 == 2) ? "L" : "Text";
    const std::string l = std::string("8\n") + layer + (i % 3 == 2 ? "" : "x") + "\n";
    switch (i % 16) {
      case 0: s += "0\nLINE\n" + l + "10\n" + x + "\n20\n" + y + "\n11\n" + x + ".5\n21\n0\n"; break;
      case 1: s += "0\nLINE\n10\n" + x + "\n20\n0\n11\n1\n21\n" + y + "\n"; break;  // no layer
      case 2: s += "0\nTEXT\n" + l + "10\n" + x + "\n20\n0\n40\n2.5\n1\n0\n0\nTEXT\n8\n0\n10\n1\n20\n1\n40\n1\n1\n\x8B\x8F\x8A\xD4" + y + "\n"; break;
      case 3:
        s += "0\nPOLYLINE\n" + l + "66\n1\n70\n1\n0\nVERTEX\n8\n0\n10\n" + x + "\n20\n0\n42\n0.5\n0\nVERTEX\n8\n0\n10\n0\n20\n" +
             y + "\n0\nVERTEX\n8\n0\n70\n16\n10\n3\n20\n3\n0\nVERTEX\n10\n5\n20\n5\n0\nSEQEND\n8\n0\n";
        break;
      case 4:
        s += "0\nLWPOLYLINE\n" + l + "6\nDashed\n90\n3\n70\n1\n10\n" + x + "\n20\n0\n42\n-0.3\n10\n5\n20\n" + y +
             "\n10\n0\n20\n9\n";
        break;
      case 5:
        s += "0\nINSERT\n8\nDoor\n66\n1\n2\ndoor\n10\n" + x + "\n20\n0\n41\n2\n50\n30\n"
             "0\nATTRIB\n8\n0\n10\n1\n20\n1\n40\n1\n1\nA" + y + "\n70\n0\n0\nATTRIB\n8\n0\n10\n1\n20\n1\n40\n1\n1\nhid\n70\n1\n"
             "0\nSEQEND\n";
        break;
      case 6: s += "0\nCIRCLE\n" + l + "62\n0\n10\n" + x + "\n20\n0\n40\n" + y + ".25\n210\n0\n220\n0\n230\n-1\n"; break;
      case 7: s += "0\nARC\n" + l + "420\n16711680\n370\n25\n10\n0\n20\n0\n40\n5\n50\n" + y + "\n51\n270\n"; break;
      case 8:
        s += "0\nMTEXT\n" + l + "10\n" + x + "\n20\n0\n40\n3\n3\n{\\fArial;A\n3\nB}\\P\n1\nC" + y + "\n0\nMTEXT\n10\n0\n20\n0\n1\nx\n";
        break;
      case 9:
        s += "0\nHATCH\n" + l + "2\nANSI31\n70\n0\n91\n2\n92\n2\n72\n1\n73\n1\n93\n3\n10\n0\n20\n0\n42\n0.5\n10\n" + x +
             "\n20\n0\n10\n0\n20\n5\n97\n0\n92\n1\n93\n2\n72\n1\n10\n0\n20\n0\n11\n5\n21\n0\n72\n2\n10\n0\n20\n0\n40\n3\n"
             "50\n0\n51\n180\n73\n1\n97\n0\n";
        break;
      case 10:
        s += "0\nSPLINE\n" + l + "70\n8\n71\n3\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n10\n0\n20\n0\n10\n1\n"
             "20\n" + y + "\n10\n2\n20\n2\n10\n3\n20\n0\n0\nSPLINE\n11\n0\n21\n0\n11\n" + x + "\n21\n1\n";
        break;
      case 11:
        s += "0\nDIMENSION\n" + l + "2\n*D" + y + "\n10\n0\n20\n5\n11\n" + x + "\n21\n6\n13\n0\n23\n0\n14\n" + x +
             "\n24\n0\n70\n0\n1\n<>\n0\nELLIPSE\n" + l + "10\n0\n20\n0\n11\n5\n21\n0\n40\n0.5\n41\n0\n42\n3\n";
        break;
      case 12: s += "999\n0\n0\nWIPEOUT\n8\n0\n10\n0\n0\nSOLID\n" + l + "10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n"; break;
      case 13: s += "0\nLINE\n8\n0\n67\n1\n10\n0\n20\n0\n11\n1\n21\n1\n0\nLINE\n8\nWall\n60\n1\n10\n0\n20\n0\n11\n1\n21\n1\n"; break;
      case 14: s += "0\nPOLYLINE\n8\n0\n70\n16\n0\nVERTEX\n10\n0\n20\n0\n0\nSEQEND\n0\n3DFACE\n" + l + "10\n0\n20\n0\n11\n1\n21\n0\n12\n1\n22\n1\n"; break;
      case 15: s += "0\nPOINT\n" + l + "10\n" + x + "\n20\n" + y + "\n0\nATTRIB\n8\n0\n10\n0\n20\n0\n1\nstray\n"; break;
    }
  }
  return s;
}

TEST(DxfChunks, FilesInTheTreeReadAsOnOneThread) {
  int files = 0;
  for (const char* dir : {"tests", "samples"}) {
    QDirIterator it(QStringLiteral(QDMX_SOURCE_DIR "/") + QLatin1String(dir), QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (!it.fileInfo().isFile() || (!path.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive) &&
                                      !path.contains(QLatin1String("corpus/fuzz_dxf_reader"))))
        continue;
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
      const QByteArray bytes = f.readAll();
      expectSameAsSerial(bytes.toStdString(), path.toStdString());
      ++files;
    }
  }
  EXPECT_GT(files, 15);
}

TEST(DxfChunks, VariedEntitiesWithEveryLineEnd) {
  const std::string lf = sectionsAround(variedEntities(96));
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    const std::string text = withLineEnds(lf, eol);
    EXPECT_GT(expectSameAsSerial(text, eol[0] == '\n' ? "LF" : eol[1] ? "CRLF" : "CR"), 100u);
  }
  // right-aligned codes and blanks after them, as some writers put them
  std::string padded;
  for (std::size_t i = 0, line = 0; i < lf.size(); ++line) {
    const std::size_t e = lf.find('\n', i);
    const std::string s = lf.substr(i, e - i);
    padded += line % 2 == 0 ? std::string(3 - std::min<std::size_t>(3, s.size()), ' ') + s + (line % 4 == 0 ? " " : "") : s;
    padded += "\r\n";
    i = e + 1;
  }
  EXPECT_GT(expectSameAsSerial(padded, "padded"), 100u);
}

TEST(DxfChunks, WrittenDrawingReadsBack) {
  Drawing d;
  d.layers.resize(3);
  d.layers[1].name = QStringLiteral("壁");
  d.layers[2].name = QStringLiteral("建具");
  for (int i = 0; i < 400; ++i) {
    Entity e;
    e.layer = i % 3;
    e.kind = i % 4 == 0 ? EntityKind::Text : i % 4 == 1 ? EntityKind::Polyline : i % 4 == 2 ? EntityKind::Arc : EntityKind::Line;
    e.p[0] = {i * 1.5, -i * 0.25};
    e.p[1] = {i * 2.0, 7};
    e.radius = 3;
    e.startAngle = 10;
    e.endAngle = 200;
    e.points = {{0, 0}, {i * 1.0, 0}, {i * 1.0, 5}};
    e.text = QStringLiteral("居間 %1").arg(i);
    e.height = 2;
    d.entities.push_back(e);
  }
  EXPECT_GT(expectSameAsSerial(writeDxf(d).toStdString(), "written"), 100u);
}

// Values "0" followed by lines that are no group code only occur in files
// that fail; the first failure in file order is the message either way.
TEST(DxfChunks, FailuresLateInTheFileKeepTheirMessageAndLine) {
  const std::string head = variedEntities(64);
  const std::string tail = variedEntities(16);
  struct Case {
    const char* what;
    std::string late;
  } cases[] = {
      {"bad number", "0\nLINE\n8\n0\n10\n1.2.3\n20\n0\n"},
      {"bad integer", "0\nLINE\n8\n0\n62\nred\n"},
      {"value 0 before a bad code", "0\nTEXT\n8\n0\n1\n0\nLINE\n8\n0\n"},
      {"value 0 before a value", "0\nLINE\n8\n0\n70\n0\nLINE\n10\n0\n"},
      {"polyline without SEQEND", "0\nPOLYLINE\n8\n0\n0\nVERTEX\n10\n0\n20\n0\n0\nLINE\n8\n0\n"},
      {"group code out of range", "0\nLINE\n2000\nx\n"},
  };
  for (const Case& c : cases) {
    const std::string text = sectionsAround(head + c.late + tail);
    const Outcome want = serial(text);
    ASSERT_FALSE(want.ok) << c.what;
    ASSERT_TRUE(want.error.startsWith(QLatin1String("line "))) << want.error.toStdString();
    expectSameAsSerial(text, c.what);
  }
}

TEST(DxfChunks, EveryTruncationFailsOrReadsAsOnOneThread) {
  const std::string text = sectionsAround(variedEntities(32));
  const std::size_t from = text.find("ENTITIES");
  for (std::size_t cut = from; cut < text.size(); cut += 37) {
    const std::string part = text.substr(0, cut);
    const Outcome want = serial(part);
    const Outcome got = read(part, {true, 0, 61, nullptr});
    EXPECT_EQ(got.ok, want.ok) << cut;
    EXPECT_EQ(got.error, want.error) << cut;
    EXPECT_EQ(testutil::DrawingDiff::between(got.drawing, want.drawing), "") << cut;
  }
}

TEST(DxfChunks, EarlyEndOfSectionWithObjectsAndTablesBehind) {
  // Objects that look like entities, the tables after the entities, and
  // what follows EOF.
  std::string objects = "0\nSECTION\n2\nOBJECTS\n";
  for (int i = 0; i < 200; ++i)
    objects += "0\nDICTIONARY\n5\n" + std::to_string(100 + i) + "\n3\nACAD_GROUP\n350\nD" + std::to_string(i) + "\n";
  objects += "0\nLINE\n8\n0\n10\n0\n20\n0\n0\nENDSEC\n"
             "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nwallx\n62\n5\n0\nENDTAB\n0\nENDSEC\n";
  const std::string text = sectionsAround(variedEntities(20), objects) + "0\nLINE\n8\n0\n10\nx\n";
  EXPECT_GT(expectSameAsSerial(text, "objects behind"), 10u);
  // the entities' section in two, the second after the objects
  expectSameAsSerial(sectionsAround(variedEntities(20), objects + "0\nSECTION\n2\nENTITIES\n" + variedEntities(20) + "0\nENDSEC\n"),
                     "two entity sections");
}

// An insert whose attributes never end, so no later record may start a chunk
// on its own; a polyline whose vertices run over many chunks.
TEST(DxfChunks, OpenAttributesAndLongPolylinesAcrossChunks) {
  std::string longPoly = "0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n";
  for (int i = 0; i < 300; ++i) longPoly += "0\nVERTEX\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n";
  longPoly += "0\nSEQEND\n";
  expectSameAsSerial(sectionsAround(variedEntities(20) + longPoly + variedEntities(20)), "long polyline");
  const std::string open = "0\nINSERT\n8\n0\n66\n1\n2\nDOOR\n10\n0\n20\n0\n";
  expectSameAsSerial(sectionsAround(variedEntities(20) + open + "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n" +
                                    variedEntities(20) + "0\nATTRIB\n8\n0\n10\n0\n20\n0\n1\nlate\n"),
                     "open attributes");
}

// A drawing large enough for its conversion to go on the workers too, read
// into a sink as the import does: the same elements in the same order, all
// handed over on the calling thread.
TEST(DxfChunks, LargeDrawingConvertsAsOnOneThread) {
  const std::string text = sectionsAround(variedEntities(12000));
  const Outcome want = serial(text);
  ASSERT_TRUE(want.ok) << want.error.toStdString();
  ASSERT_GT(want.drawing.entities.size(), 15000u);
  for (std::size_t bytes : {std::size_t(0), std::size_t(5000)}) {
    std::set<std::thread::id> threads;
    Drawing sunk;
    ReadOptions opt;
    opt.chunking = {true, 0, bytes, nullptr};
    opt.sink = [&](const Drawing&, Entity&& e) {
      threads.insert(std::this_thread::get_id());
      sunk.entities.push_back(std::move(e));
    };
    Drawing d;
    QString err;
    ASSERT_TRUE(readDxf(text, d, &err, opt)) << err.toStdString();
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_TRUE(d.entities.empty());
    d.entities = std::move(sunk.entities);
    EXPECT_EQ(testutil::DrawingDiff::between(d, want.drawing), "") << bytes;
    const Outcome got = read(text, {true, 0, bytes, nullptr});
    EXPECT_EQ(testutil::DrawingDiff::between(got.drawing, want.drawing), "") << bytes;
  }
}

// Only the calling thread hears the progress; it rises, and a cancel there
// fails the read as on one thread.
TEST(DxfChunks, ProgressAndCancelOnTheCallingThread) {
  const std::string text = sectionsAround(variedEntities(4000));
  std::set<std::thread::id> threads;
  std::vector<int> percents;
  ReadOptions opt;
  opt.chunking = {true, 0, 4096, nullptr};
  opt.progress = [&](int p) {
    threads.insert(std::this_thread::get_id());
    percents.push_back(p);
    return true;
  };
  Drawing d;
  QString err;
  ASSERT_TRUE(readDxf(text, d, &err, opt)) << err.toStdString();
  EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
  ASSERT_FALSE(percents.empty());
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_LE(percents.back(), 100);

  for (int at : {0, 30, 90}) {
    opt.progress = [at](int p) { return at != 0 && p < at; };
    Drawing c;
    EXPECT_FALSE(readDxf(text, c, &err, opt)) << at;
    EXPECT_EQ(err, QStringLiteral("the load was cancelled")) << at;
    EXPECT_TRUE(c.entities.empty());
  }
}

// Where no worker thread could start (a process at its thread limit), the
// caller does each job itself instead of waiting for one forever; a job that
// throws (memory running out) hands that to the caller waiting for it
// instead of ending the program from its thread.
TEST(DxfChunks, WorkWithoutThreadsOrWithAThrowingJob) {
  std::vector<std::size_t> done;
  detail::OrderedWork none(3, 1, 0, [&](std::size_t k, const std::atomic<bool>&) { done.push_back(k); });
  EXPECT_TRUE(none.wait(1));
  EXPECT_TRUE(none.wait(2, [] { return true; }));
  EXPECT_EQ(done, (std::vector<std::size_t>{1, 2}));

  detail::OrderedWork work(4, 0, 2, [](std::size_t k, const std::atomic<bool>&) {
    if (k == 2) throw std::bad_alloc();
  });
  EXPECT_TRUE(work.wait(0));
  EXPECT_TRUE(work.wait(1));
  EXPECT_THROW(work.wait(2), std::bad_alloc);
  EXPECT_TRUE(work.wait(3));
}

}  // namespace
}  // namespace qdmx::cad::dxf
