// bench-links: qdmx_cad_view dxflib
//
// DXF import as the user waits for it: a generated file of 100k LINEs and
// one of 100k mixed entities (lines, polylines, arcs, texts, circles) loaded
// into a drawing control the way the base-drawing import does it (file read,
// parse, conversion, the elements and the view's index). Against it, on the
// same file in the same run: libdxflib's parse with an adapter that only
// counts (it is linked here only; the product does not use it), and a bare
// tokenizer that reads the file and converts every group code and number,
// the floor no reader can go below. The parse alone (into the reader's
// model) is shown beside it, named so, and the growth from 100k to 200k.

#include "cad/io/dxf_io.h"
#include "cad/io/dxf_reader.h"
#include "cad/io/dxf_writer.h"
#include "cad/view/cad_control.h"

#include "bench_common.h"

#include <benchmark/benchmark.h>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace qdmx::cad::dxf;
using qdmx::bench::seconds;

namespace {

// A plan-like mix: mostly lines, then polylines, arcs, texts and circles,
// spread over a few layers; or lines alone.
Drawing generate(int n, bool linesOnly) {
  Drawing d;
  for (const char* name : {"0", "WALL", "DOOR", "TEXT", "FURN"}) {
    Layer l;
    l.name = QString::fromLatin1(name);
    d.layers.push_back(l);
  }
  d.entities.reserve(n);
  for (int i = 0; i < n; ++i) {
    Entity e;
    e.layer = 1 + i % 4;
    const double x = (i % 1000) * 100.0, y = (i / 1000) * 100.0;
    const int k = linesOnly ? 0 : i % 20;
    if (k < 12) {
      e.kind = EntityKind::Line;
      e.p[0] = {x, y};
      e.p[1] = {x + 80.5, y + 30.25};
    } else if (k < 15) {
      e.kind = EntityKind::Polyline;
      e.points = {{x, y}, {x + 50, y}, {x + 50, y + 50}, {x, y + 50}};
      e.closed = true;
    } else if (k < 17) {
      e.kind = EntityKind::Arc;
      e.p[0] = {x, y};
      e.radius = 40;
      e.startAngle = 15;
      e.endAngle = 195;
    } else if (k < 19) {
      e.kind = EntityKind::Text;
      e.p[0] = {x, y};
      e.height = 25;
      e.text = QStringLiteral("居間 %1").arg(i);
    } else {
      e.kind = EntityKind::Circle;
      e.p[0] = {x, y};
      e.radius = 12.5;
    }
    d.entities.push_back(std::move(e));
  }
  return d;
}

QString writeFile(const QTemporaryDir& dir, int n, bool linesOnly) {
  const QString path = dir.filePath(QStringLiteral("bench_%1_%2.dxf").arg(linesOnly ? "lines" : "mixed").arg(n));
  QString err;
  if (!saveDxfFile(path, generate(n, linesOnly), &err)) std::printf("ERROR writing: %s\n", qPrintable(err));
  return path;
}

// Counts what libdxflib hands over, so that its work is not optimised away.
class CountingAdapter : public DL_CreationAdapter {
 public:
  long count = 0;
  void addLine(const DL_LineData&) override { ++count; }
  void addArc(const DL_ArcData&) override { ++count; }
  void addCircle(const DL_CircleData&) override { ++count; }
  void addPolyline(const DL_PolylineData&) override { ++count; }
  void addVertex(const DL_VertexData&) override {}
  void addText(const DL_TextData&) override { ++count; }
};

long readWithDxflib(const QString& path) {
  CountingAdapter a;
  DL_Dxf dxf;
  dxf.in(path.toStdString(), &a);
  return a.count;
}

// The floor: the file read (mapped, as our reader does), every line split
// off, every group code converted, and every value of a numeric group code
// (reals, integers, flags) converted; strings and handles left as bytes.
struct Floor {
  long pairs = 0;
  double sum = 0;
};

bool realCode(int c) {
  return (c >= 10 && c <= 59) || (c >= 110 && c <= 149) || (c >= 210 && c <= 239) || (c >= 460 && c <= 469) ||
         (c >= 1010 && c <= 1059);
}
bool intCode(int c) {
  return (c >= 60 && c <= 99) || (c >= 160 && c <= 179) || (c >= 270 && c <= 299) || (c >= 370 && c <= 389) ||
         (c >= 400 && c <= 409) || (c >= 420 && c <= 429) || (c >= 440 && c <= 459) || (c >= 1060 && c <= 1071);
}

Floor tokenize(const QString& path) {
  Floor out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return out;
  const qint64 size = f.size();
  uchar* map = f.map(0, size);
  if (!map) return out;
  const char* p = reinterpret_cast<const char*>(map);
  const char* const end = p + size;
  auto line = [&](const char*& b, const char*& e) {
    b = p;
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    e = nl ? nl : end;
    p = nl ? nl + 1 : end;
    while (b < e && *b == ' ') ++b;
    if (e > b && e[-1] == '\r') --e;
  };
  while (p < end) {
    const char *cb, *ce, *vb, *ve;
    line(cb, ce);
    if (p >= end) break;
    line(vb, ve);
    int code = 0;
    std::from_chars(cb, ce, code);
    ++out.pairs;
    if (realCode(code)) {
      double v = 0;
      std::from_chars(vb, ve, v);
      out.sum += v;
    } else if (intCode(code)) {
      long long v = 0;
      std::from_chars(vb, ve, v);
      out.sum += static_cast<double>(v);
    }
  }
  f.unmap(map);
  return out;
}

size_t parseOnly(const QString& path) {
  Drawing d;
  QString err;
  if (!readDxfFile(path, d, &err)) std::printf("ERROR reading: %s\n", qPrintable(err));
  return d.entities.size();
}

// The memory the process holds, with the heap's free pages given back
// first: the heap in use and the large arrays, which are mapped outside the
// heap (so the heap's own count misses them).
size_t memoryHeld() {
  malloc_trim(0);
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

struct Load {
  double seconds = 1e30;
  int elements = 0;
  double kibPerElement = 0;
};

// Into a new control as the import does it; the control's creation and
// destruction are outside the time. Also notes the heap the drawing holds.
qdmx::bench::Round loadRound(const QString& path, Load& r) {
  return [path, &r] {
    const size_t before = memoryHeld();
    auto ctl = std::make_unique<qdmx::cad::CadControl>();
    QString err;
    bool ok = false;
    const double t = seconds([&] { ok = qdmx::cad::LoadDXFFile(*ctl, path, &err); });
    if (!ok) std::printf("ERROR loading: %s\n", qPrintable(err));
    r.elements = ctl->elementCount();
    const size_t after = memoryHeld();
    r.kibPerElement = static_cast<double>(after > before ? after - before : 0) / 1024.0 / std::max(1, r.elements);
    return t;
  };
}

void printSummary() {
  QTemporaryDir dir;
  using qdmx::bench::timed;
  double worstVsLib = 1e30, worstVsFloor = 0;
  struct File {
    const char* name;
    bool linesOnly;
  };
  for (const File& f : {File{"lines", true}, File{"mixed", false}}) {
    const QString path = writeFile(dir, 100000, f.linesOnly);
    long libCount = 0;
    Floor floor;
    size_t parsed = 0;
    Load load, load200;
    std::vector<qdmx::bench::Round> sides = {loadRound(path, load), timed([&] { libCount = readWithDxflib(path); }),
                                             timed([&] { floor = tokenize(path); }),
                                             timed([&] { parsed = parseOnly(path); })};
    // the growth on the mixed file, in the same turns
    const QString path200 = f.linesOnly ? QString() : writeFile(dir, 200000, false);
    if (!f.linesOnly) sides.push_back(loadRound(path200, load200));
    const std::vector<double> t = qdmx::bench::bestInTurns(sides);
    load.seconds = t[0];
    const double lib = t[1], tok = t[2], parse = t[3];
    if (load.elements != 100000 || libCount != 100000 || parsed != 100000)
      std::printf("ERROR counts: load %d dxflib %ld parse %zu\n", load.elements, libCount, parsed);
    std::printf("TIME dxf_%s_100k load into control %.3f s, parse only %.3f s, dxflib %.3f s, tokenizer %.3f s"
                " (%ld pairs, %.1f MB)\n",
                f.name, load.seconds, parse, lib, tok, floor.pairs, QFile(path).size() / 1e6);
    std::printf("RATIO dxf_%s_load_vs_dxflib %.2f\n", f.name, lib / load.seconds);
    std::printf("RATIO dxf_%s_load_vs_tokenizer %.2f\n", f.name, load.seconds / tok);
    std::printf("RATIO dxf_%s_parse_only_vs_dxflib %.2f\n", f.name, lib / parse);
    worstVsLib = std::min(worstVsLib, lib / load.seconds);
    worstVsFloor = std::max(worstVsFloor, load.seconds / tok);
    if (!f.linesOnly) {
      load200.seconds = t[4];
      std::printf("TIME dxf_mixed_200k load into control %.3f s\n", load200.seconds);
      std::printf("MEM dxf_load_kib_per_element_100k %.3f\n", load.kibPerElement);
      std::printf("MEM dxf_load_kib_per_element_200k %.3f\n", load200.kibPerElement);
      std::printf("RATIO dxf_load_200k_vs_100k %.2f\n", load200.seconds / load.seconds);
    }
  }
  // the headline figures: the worse of the two files
  std::printf("RATIO dxf_load_vs_dxflib %.2f\n", worstVsLib);
  std::printf("RATIO dxf_load_vs_tokenizer %.2f\n", worstVsFloor);
}


void BM_LoadDxfIntoControl(benchmark::State& st) {
  QTemporaryDir dir;
  const QString path = writeFile(dir, static_cast<int>(st.range(0)), false);
  for (auto _ : st) {
    st.PauseTiming();
    auto ctl = std::make_unique<qdmx::cad::CadControl>();
    st.ResumeTiming();
    benchmark::DoNotOptimize(qdmx::cad::LoadDXFFile(*ctl, path));
    st.PauseTiming();
    ctl.reset();
    st.ResumeTiming();
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_LoadDxfIntoControl)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteDxf(benchmark::State& st) {
  const Drawing d = generate(static_cast<int>(st.range(0)), false);
  for (auto _ : st) benchmark::DoNotOptimize(writeDxf(d).size());
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_WriteDxf)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  printSummary();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
