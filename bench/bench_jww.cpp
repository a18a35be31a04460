// bench-links: qdmx_cad_io
// Reading JWW drawings of 100,000 and 200,000 figures (lines, arcs, texts and
// block inserts), as the file reader and as a load into a document. The
// growth from 100k to 200k should be linear (ratio about 2).
#include <benchmark/benchmark.h>

#include "cad/document/cad_document.h"
#include "cad/document/element.h"
#include "cad/io/jww_io.h"
#include "cad/io/jww_reader.h"
#include "cad/io/jww_writer.h"

#include "bench_common.h"

#include <QCoreApplication>

#include <malloc.h>

#include <cstdio>

namespace {

using namespace qdmx::cad;
using qdmx::bench::bestOfThree;
using qdmx::bench::bytesView;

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

// One read of the file; the figure count.
size_t readOnce(const QByteArray& bytes) {
  jww::Drawing d;
  jww::readJww(bytesView(bytes), d, nullptr);
  return d.entities.size();
}

double readTime(const QByteArray& bytes) {
  return bestOfThree([&] { benchmark::DoNotOptimize(readOnce(bytes)); });
}

double convertTime(const QByteArray& bytes) {
  jww::Drawing d;
  jww::readJww(bytesView(bytes), d, nullptr);
  return bestOfThree([&] {
    CadDocument doc;
    std::vector<ElementRecord> recs;
    jww::buildRecords(d, doc, recs, nullptr);
    benchmark::DoNotOptimize(recs.size());
  });
}

void BM_ReadJww(benchmark::State& st) {
  const QByteArray bytes = makeFile(static_cast<int>(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(readOnce(bytes));
}
BENCHMARK(BM_ReadJww)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Large blocks always come fresh from the system, so both sizes pay the
  // same first-touch cost instead of only the one above glibc's threshold.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const QByteArray a = makeFile(100000), b = makeFile(200000);
  const double r1 = readTime(a), r2 = readTime(b);
  const double c1 = convertTime(a), c2 = convertTime(b);
  std::printf("jww read 100k %.3f s, 200k %.3f s; to elements 100k %.3f s, 200k %.3f s\n", r1, r2, c1, c2);
  std::printf("RATIO jww_read_200k_vs_100k %.2f\n", r2 / r1);
  std::printf("RATIO jww_elements_200k_vs_100k %.2f\n", c2 / c1);
  return 0;
}
