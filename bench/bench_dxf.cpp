// bench-links: qdmx_cad_io dxflib
//
// DXF reading: a generated plan of 100k and 200k entities read by our reader
// (file read, parse, block and property resolution), the ratio of the two
// runs (about 2 when linear), and libdxflib parsing the same file in the same
// run for comparison (it is linked here only; the product does not use it).

#include "cad/document/cad_document.h"
#include "cad/io/dxf_io.h"
#include "cad/io/dxf_reader.h"
#include "cad/io/dxf_writer.h"

#include "bench_common.h"

#include <benchmark/benchmark.h>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace qdmx::cad::dxf;

namespace {

// A plan-like mix: mostly lines, then polylines, arcs, texts and circles,
// spread over a few layers.
Drawing generate(int n) {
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
    const int k = i % 20;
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

QString writeFile(const QTemporaryDir& dir, int n) {
  const QString path = dir.filePath(QStringLiteral("bench_%1.dxf").arg(n));
  QString err;
  if (!saveDxfFile(path, generate(n), &err)) std::printf("ERROR writing: %s\n", qPrintable(err));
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

size_t readWithOurs(const QString& path) {
  Drawing d;
  QString err;
  if (!readDxfFile(path, d, &err)) std::printf("ERROR reading: %s\n", qPrintable(err));
  return d.entities.size();
}

void printSummary() {
  QTemporaryDir dir;
  const auto best = qdmx::bench::bestOfThree;
  const QString p100 = writeFile(dir, 100000), p200 = writeFile(dir, 200000);
  size_t n100 = 0, n200 = 0;
  long l200 = 0;
  const double ours100 = best([&] { n100 = readWithOurs(p100); });
  const double ours200 = best([&] { n200 = readWithOurs(p200); });
  const double lib200 = best([&] { l200 = readWithDxflib(p200); });
  if (n100 != 100000 || n200 != 200000 || l200 != 200000)
    std::printf("ERROR entity counts: %zu %zu dxflib %ld\n", n100, n200, l200);
  std::printf("TIME dxf_read_100k %.3f s\n", ours100);
  std::printf("TIME dxf_read_200k %.3f s\n", ours200);
  std::printf("TIME dxflib_read_200k %.3f s\n", lib200);
  // The whole import: reading and adding the elements to a drawing.
  int loaded = 0;
  const double load200 = best([&] {
    qdmx::cad::CadDocument doc;
    QString err;
    if (!qdmx::cad::LoadDXFFile(doc, p200, &err)) std::printf("ERROR loading: %s\n", qPrintable(err));
    loaded = doc.elementCount();
  });
  std::printf("TIME load_dxf_file_200k %.3f s (%d elements)\n", load200, loaded);
  std::printf("RATIO dxf_read_200k_vs_100k %.2f\n", ours200 / ours100);
  // How many times faster than libdxflib on the same file.
  std::printf("RATIO dxf_read_vs_dxflib %.2f\n", lib200 / ours200);
}

void BM_ReadDxf(benchmark::State& st) {
  QTemporaryDir dir;
  const QString path = writeFile(dir, static_cast<int>(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(readWithOurs(path));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_ReadDxf)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_ReadDxflib(benchmark::State& st) {
  QTemporaryDir dir;
  const QString path = writeFile(dir, static_cast<int>(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(readWithDxflib(path));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_ReadDxflib)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteDxf(benchmark::State& st) {
  const Drawing d = generate(static_cast<int>(st.range(0)));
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
