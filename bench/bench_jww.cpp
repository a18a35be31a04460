// bench-links: qdmx_cad_view
// Loading JWW drawings of 100,000 and 200,000 figures (lines, arcs, texts and
// block inserts) into a drawing control as the import does it, against the
// reader's own parse of the same file. The growth from 100k to 200k should be
// linear (ratio about 2).
#include <benchmark/benchmark.h>

#include "cad/document/cad_document.h"
#include "cad/document/element.h"
#include "cad/view/cad_control.h"
#include "cad/io/jww_io.h"
#include "cad/io/jww_reader.h"
#include "cad/io/jww_writer.h"

#include "bench_common.h"

#include <QCoreApplication>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <cstdio>

namespace {

using namespace qdmx::cad;
using qdmx::bench::Round;

// Builds the test drawing in memory and returns it as the bytes the JWW writer produces. The kind
// goes by i % 10: each ten figures hold one arc, one text, one block insert and seven lines. The
// one block definition, with its four short lines, comes on top of the n figures.
QByteArray makeFile(int n) {
  jww::Drawing d;
  d.groups[0].scale = 50;
  jww::BlockDef b;
  b.number = 1;
  b.name = QStringLiteral("柱");
  for (int k = 0; k < 4; ++k) {
    jww::Entity e;
    e.kind = jww::Kind::Line;
    e.p[0] = {0.0 + k, 0};
    e.p[1] = {0.0 + k, 1};
    b.entities.push_back(e);
  }
  d.blocks.push_back(b);
  for (int i = 0; i < n; ++i) {
    jww::Entity e;
    e.attr.layer = i % 16;
    e.attr.penColor = 1 + i % 9;
    // A thousand figures make a row, spaced 3 apart; the integer division picks the row. Figure
    // 2500 lands at x = 1500, y = 6.
    const double x = (i % 1000) * 3.0, y = (i / 1000) * 3.0;
    switch (i % 10) {
      case 0:
        e.kind = jww::Kind::Arc;
        e.p[0] = {x, y};
        e.radius = 1;
        e.arcAngle = 1.5;
        break;
      case 1:
        e.kind = jww::Kind::Text;
        e.p[0] = {x, y};
        e.sizeX = e.sizeY = 2;
        e.text = QStringLiteral("洋室 %1").arg(i);
        break;
      case 2:
        e.kind = jww::Kind::Block;
        e.p[0] = {x, y};
        // Must equal the number given to the definition above, or the inserts would refer to no
        // block.
        e.blockNo = 1;
        break;
      default:
        e.kind = jww::Kind::Line;
        e.p[0] = {x, y};
        e.p[1] = {x + 2, y + 1};
    }
    d.entities.push_back(std::move(e));
  }
  return jww::writeJww(d);
}

// The size is part of the name, so both files can share one directory. A failed write is only
// printed; the path is returned all the same.
QString writeFile(const QTemporaryDir& dir, int n) {
  const QString path = dir.filePath(QStringLiteral("bench_%1.jww").arg(n));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(makeFile(n)) < 0) std::printf("ERROR writing %s\n", qPrintable(path));
  return path;
}

// The reader's own parse of the file (read and decoded into its model).
Round parseRound(const QString& path) {
  // The path is captured by value because the round runs after this function has returned.
  return qdmx::bench::timed([path] {
    jww::Drawing d;
    jww::readJwFile(path, d, nullptr);
    benchmark::DoNotOptimize(d.entities.size());
  });
}

// The load into a drawing control, as the base-drawing import does it.
Round loadRound(const QString& path, int* count) {
  // The count is written through the pointer when the round runs, so its target must outlive the
  // rounds.
  return qdmx::bench::timedOnFresh([] { return std::make_unique<CadControl>(); },
                                   [path, count](CadControl& c) {
                                     if (!LoadJwcFile(c, path, nullptr)) std::printf("ERROR loading\n");
                                     *count = c.elementCount();
                                   });
}

void BM_LoadJwwIntoControl(benchmark::State& st) {
  QTemporaryDir dir;
  const QString path = writeFile(dir, static_cast<int>(st.range(0)));
  for (auto _ : st) {
    st.PauseTiming();
    auto c = std::make_unique<CadControl>();
    st.ResumeTiming();
    benchmark::DoNotOptimize(LoadJwcFile(*c, path, nullptr));
    st.PauseTiming();
    // Destroyed while the clock is stopped; left to the end of the scope, its destruction would
    // count as load time.
    c.reset();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_LoadJwwIntoControl)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QString a = writeFile(dir, 100000), b = writeFile(dir, 200000);
  int n1 = 0, n2 = 0;
  // The order of this list fixes the meaning of t[0] to t[3] below. The call also fills n1 and n2,
  // so they are 0 until it returns.
  const std::vector<double> t =
      qdmx::bench::bestInTurns({parseRound(a), loadRound(a, &n1), parseRound(b), loadRound(b, &n2)});
  const double p1 = t[0], l1 = t[1], p2 = t[2], l2 = t[3];
  std::printf("TIME jww 100k: parse only %.3f s, load into control %.3f s (%d elements); 200k: %.3f s, %.3f s\n", p1,
              l1, n1, p2, l2);
  std::printf("RATIO jww_load_vs_parse %.2f\n", l1 / p1);
  std::printf("RATIO jww_parse_only_200k_vs_100k %.2f\n", p2 / p1);
  std::printf("RATIO jww_load_200k_vs_100k %.2f\n", l2 / l1);
  // The summary above is already printed here, so benchmark flags such as a filter do not affect
  // it.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
