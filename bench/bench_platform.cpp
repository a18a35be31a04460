// bench-links: qdmx_platform
// Text conversions and INI reads that run for every stored record and every
// new drawing (100 System.Ini keys read one call each).

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "platform/cp932.h"
#include "platform/ini_file.h"
#include "platform/vb_number.h"

namespace {

// Shared by the conversion benchmarks; it mixes full-width characters (two bytes in CP932) with
// ASCII and half-width katakana (one byte).
const QString kText = QStringLiteral("１階 洋室①　床面積 12.5㎡ ＭＳ　ゴシック ｶﾀｶﾅ");

void BM_ToCp932(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qdmx::cp932Bytes(kText));
}
BENCHMARK(BM_ToCp932);

void BM_FromCp932(benchmark::State& state) {
  // Encoded once ahead of the loop, so only the decoding is timed.
  const QByteArray bytes = qdmx::cp932Bytes(kText);
  for (auto _ : state) benchmark::DoNotOptimize(qdmx::fromCp932(bytes));
}
BENCHMARK(BM_FromCp932);

void BM_Cp932Left(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qdmx::cp932Left(kText, 20));
}
BENCHMARK(BM_Cp932Left);

void BM_FormatDecimals(benchmark::State& state) {
  double v = 1.005;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qdmx::formatDecimals(v, 2));
    // The value moves on (1.005, 1.006 and so forth), so the calls do not format one constant over
    // and over.
    v += 0.001;
  }
}
BENCHMARK(BM_FormatDecimals);

void BM_ReadSystemIni100Keys(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("System.Ini"));
  QString text = QStringLiteral("[System]\r\n");
  // Keys run from 0 to 99 with a thousand times the key as value, so key 7 reads 7000.
  for (int k = 0; k < 100; ++k) text += QStringLiteral("%1=%2\r\n").arg(k).arg(k * 1000);
  qdmx::writeCp932Text(path, text);
  // One iteration reads all 100 keys, so the reported time is for the set, not for one call.
  for (auto _ : state) {
    for (int k = 0; k < 100; ++k)
      benchmark::DoNotOptimize(qdmx::GetPrivateProfileString(QStringLiteral("System"), QString::number(k),
                                                             QString(), path));
  }
}
BENCHMARK(BM_ReadSystemIni100Keys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
