// bench-links: qdmx_cad_view
// Loading SFC drawings of 100,000 and 200,000 features (lines, arcs, circles,
// polylines and Japanese texts on several layers) into a drawing control as
// the import does it, against the reader's own parse of the same file. The
// growth from 100k to 200k should be linear (ratio about 2).
#include <benchmark/benchmark.h>

#include "cad/document/cad_document.h"
#include "cad/io/sxf_io.h"
#include "cad/io/sxf_model.h"
#include "cad/view/cad_control.h"

#include "bench_common.h"

#include <QCoreApplication>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <cstdio>

namespace {

using namespace qdmx::cad;
using qdmx::bench::Round;

// Builds the drawing in memory and lets the SFC writer encode it, with a fixed name and time stamp
// so that neither varies between runs. Of ten features in a row one is an arc, one a circle, one a
// text, one a polyline and six are lines, so 100,000 features hold 60,000 lines.
QByteArray makeFile(int n) {
  sxf::Drawing d;
  d.scale = 0.01;
  for (int k = 0; k < 8; ++k) d.layers.push_back({QStringLiteral("壁%1").arg(k), true});
  d.userColours = {0x336699, 0x996633};
  d.fonts = {QStringLiteral("ＭＳ ゴシック")};
  d.figures.reserve(n);
  for (int i = 0; i < n; ++i) {
    sxf::Figure f;
    // The cycles differ in length, so the attributes mix across the layers: i = 25 gives layer 1,
    // colour 8, line type 2 and width 8.
    f.layer = i % 8;
    f.colour = 1 + i % 18;
    f.lineType = 1 + i % 3;
    f.width = 1 + i % 9;
    // A grid of 1000 features a row, 300 apart; the integer division picks the row, so i = 2345
    // lies at x = 103500, y = 600.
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
      // The first point is repeated at the end, which closes the triangle.
      case 3: f.geom = PolyGeom{{{x, y}, {x + 100, y}, {x + 100, y + 100}, {x, y}}}; break;
      default: f.geom = LineGeom{x, y, x + 200.5, y + 100.25};
    }
    d.figures.push_back(std::move(f));
  }
  return sxf::writeSfc(d, QStringLiteral("bench.sfc"), QStringLiteral("2026-01-01T00:00:00"));
}

// The file is closed, and so flushed, when f goes out of scope, before the caller can read it. A
// failed write is reported on stdout and the path is returned all the same.
QString writeFile(const QTemporaryDir& dir, int n) {
  const QString path = dir.filePath(QStringLiteral("bench_%1.sfc").arg(n));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(makeFile(n)) < 0) std::printf("ERROR writing %s\n", qPrintable(path));
  return path;
}

// The reader's own parse of the file (read and decoded into its model).
Round parseRound(const QString& path) {
  return qdmx::bench::timed([path] {
    sxf::Drawing d;
    sxf::readSxfFile(path, d, nullptr);
    benchmark::DoNotOptimize(d.figures.size());
  });
}

// The load into a drawing control, as the base-drawing import does it.
Round loadRound(const QString& path, int* count) {
  // The count is written through the pointer when the round runs, so the caller's int must outlive
  // the round.
  return qdmx::bench::timedOnFresh([] { return std::make_unique<CadControl>(); },
                                   [path, count](CadControl& c) {
                                     if (!LoadSXFFile(c, path, nullptr)) std::printf("ERROR loading\n");
                                     *count = c.elementCount();
                                   });
}

// Each iteration loads into a new, empty control, as a second load into the same one would not
// start from the same state. Making and destroying it happen with the clock stopped.
void BM_LoadSfcIntoControl(benchmark::State& st) {
  QTemporaryDir dir;
  const QString path = writeFile(dir, static_cast<int>(st.range(0)));
  for (auto _ : st) {
    st.PauseTiming();
    auto c = std::make_unique<CadControl>();
    st.ResumeTiming();
    benchmark::DoNotOptimize(LoadSXFFile(*c, path, nullptr));
    st.PauseTiming();
    c.reset();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_LoadSfcIntoControl)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QString a = writeFile(dir, 100000), b = writeFile(dir, 200000);
  int n1 = 0, n2 = 0;
  const std::vector<double> t =
      qdmx::bench::bestInTurns({parseRound(a), loadRound(a, &n1), parseRound(b), loadRound(b, &n2)});
  const double p1 = t[0], l1 = t[1], p2 = t[2], l2 = t[3];
  std::printf("TIME sfc %.1f MB 100k: parse only %.3f s, load into control %.3f s (%d elements); 200k: %.3f s, %.3f s\n",
              QFile(a).size() / 1e6, p1, l1, n1, p2, l2);
  std::printf("RATIO sfc_load_vs_parse %.2f\n", l1 / p1);
  std::printf("RATIO sfc_parse_only_200k_vs_100k %.2f\n", p2 / p1);
  std::printf("RATIO sfc_load_200k_vs_100k %.2f\n", l2 / l1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
