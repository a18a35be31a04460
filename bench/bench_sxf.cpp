// bench-links: qdmx_cad_io
// Reading SFC drawings of 100,000 and 200,000 features (lines, arcs, circles,
// polylines and Japanese texts on several layers) as the model reader and as
// a load into a document. The growth from 100k to 200k should be linear
// (ratio about 2).
#include <benchmark/benchmark.h>

#include "cad/document/cad_document.h"
#include "cad/io/sxf_io.h"
#include "cad/io/sxf_model.h"

#include "bench_common.h"

#include <QCoreApplication>

#include <malloc.h>

#include <cstdio>

namespace {

using namespace qdmx::cad;
using qdmx::bench::bestOfThree;
using qdmx::bench::bytesView;

QByteArray makeFile(int n) {
  sxf::Drawing d;
  d.scale = 0.01;
  for (int k = 0; k < 8; ++k) d.layers.push_back({QStringLiteral("壁%1").arg(k), true});
  d.userColours = {0x336699, 0x996633};
  d.fonts = {QStringLiteral("ＭＳ ゴシック")};
  d.figures.reserve(n);
  for (int i = 0; i < n; ++i) {
    sxf::Figure f;
    f.layer = i % 8;
    f.colour = 1 + i % 18;
    f.lineType = 1 + i % 3;
    f.width = 1 + i % 9;
    const double x = (i % 1000) * 300.0, y = (i / 1000) * 300.0;
    switch (i % 10) {
      case 0: f.geom = ArcGeom{x, y, 100, 10, 170}; break;
      case 1: f.geom = CircleGeom{x, y, 50}; break;
      case 2: {
        StringGeom s;
        s.pts = {{x, y}};
        s.text = QStringLiteral("洋室 %1").arg(i);
        s.attr.height = s.attr.width = 200;
        f.geom = std::move(s);
        break;
      }
      case 3: f.geom = PolyGeom{{{x, y}, {x + 100, y}, {x + 100, y + 100}, {x, y}}}; break;
      default: f.geom = LineGeom{x, y, x + 200.5, y + 100.25};
    }
    d.figures.push_back(std::move(f));
  }
  return sxf::writeSfc(d, QStringLiteral("bench.sfc"), QStringLiteral("2026-01-01T00:00:00"));
}

// One read of the file; the feature count.
size_t readOnce(const QByteArray& bytes) {
  sxf::Drawing d;
  sxf::readSfc(bytesView(bytes), d, nullptr);
  return d.figures.size();
}

double readTime(const QByteArray& bytes) {
  return bestOfThree([&] { benchmark::DoNotOptimize(readOnce(bytes)); });
}

double loadTime(const QByteArray& bytes) {
  return bestOfThree([&] {
    sxf::Drawing d;
    sxf::readSfc(bytesView(bytes), d, nullptr);
    CadDocument doc;
    doc.setUndoRecording(false);
    sxf::addDrawing(doc, d, nullptr);
    benchmark::DoNotOptimize(doc.elementCount());
  });
}

void BM_ReadSfc(benchmark::State& st) {
  const QByteArray bytes = makeFile(static_cast<int>(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(readOnce(bytes));
}
BENCHMARK(BM_ReadSfc)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const QByteArray a = makeFile(100000), b = makeFile(200000);
  const double r1 = readTime(a), r2 = readTime(b);
  const double l1 = loadTime(a), l2 = loadTime(b);
  std::printf("sfc %.1f MB / %.1f MB; read 100k %.3f s, 200k %.3f s; into a document 100k %.3f s, 200k %.3f s\n",
              a.size() / 1e6, b.size() / 1e6, r1, r2, l1, l2);
  std::printf("RATIO sfc_read_200k_vs_100k %.2f\n", r2 / r1);
  std::printf("RATIO sfc_load_200k_vs_100k %.2f\n", l2 / l1);
  return 0;
}
