// bench-links: qdmx_cad_view
//
// The native drawing file: saving and loading 100k and 200k lines, the file
// size per element, and the ratio of the 200k run to the 100k run (about 2
// when the work is linear). The load into a drawing control (what opening a
// drawing costs) is set against the file's own parse into a bare document.

#include "cad/document/cad_document.h"
#include "cad/document/native_file.h"
#include "cad/view/cad_control.h"

#include "bench_common.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

using namespace qdmx::cad;

namespace {

// Lines as a plan holds them: some in groups, a few with user areas.
void fill(CadDocument& doc, int n) {
    for (int i = 0; i < n; ++i) {
        if (i % 50 == 0) doc.SetCurrentGroup(i % 100 == 0 ? QStringLiteral("_R%1").arg(i / 100) : QString());
        const double x = (i % 1000) * 10.0, y = (i / 1000) * 10.0;
        const int32_t no = doc.AddLine(x, y, x + 8, y + 3);
        if (i % 10 == 0) doc.SetElmUserAreaInt(no, 0, static_cast<int16_t>(i));
    }
    doc.SetCurrentGroup(QString());
    doc.BeginCmd();
}

QString tempPath(const QTemporaryDir& dir, int n) { return dir.filePath(QStringLiteral("bench_%1.VMP").arg(n)); }

void BM_SaveFile(benchmark::State& st) {
    QTemporaryDir dir;
    CadDocument doc;
    const int n = static_cast<int>(st.range(0));
    fill(doc, n);
    for (auto _ : st) benchmark::DoNotOptimize(doc.SaveFile(tempPath(dir, n)));
    st.SetItemsProcessed(st.iterations() * n);
    st.counters["bytes_per_element"] = static_cast<double>(QFileInfo(tempPath(dir, n)).size()) / n;
}
BENCHMARK(BM_SaveFile)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_LoadFile(benchmark::State& st) {
    QTemporaryDir dir;
    const int n = static_cast<int>(st.range(0));
    {
        CadDocument doc;
        fill(doc, n);
        doc.SaveFile(tempPath(dir, n));
    }
    CadDocument target;
    for (auto _ : st) benchmark::DoNotOptimize(target.LoadFile(tempPath(dir, n)));
    st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_LoadFile)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

using qdmx::bench::seconds;

void printSummary() {
    QTemporaryDir dir;
    struct Run {
        double save = 1e9, load = 1e9, parse = 1e9, control = 1e9;
        double bytesPerElement = 0;
    };
    auto run = [&dir](int n) {
        Run r;
        CadDocument doc;
        fill(doc, n);
        const QString p = tempPath(dir, n);
        doc.SaveFile(p);
        r.bytesPerElement = static_cast<double>(QFileInfo(p).size()) / n;
        const qdmx::bench::Round save = qdmx::bench::timed([&] { doc.SaveFile(p); });
        const qdmx::bench::Round load = [&] {
            CadDocument loaded;
            const double t = seconds([&] { loaded.LoadFile(p); });
            if (loaded.elementCount() != doc.elementCount()) std::printf("ERROR load of %d lines: %s\n", n, qPrintable(LastFileError(loaded)));
            return t;
        };
        const qdmx::bench::Round parse = qdmx::bench::timed([&] {
            QFile f(p);
            f.open(QIODevice::ReadOnly);
            const QByteArray bytes = f.readAll();
            CadDocument fresh;
            fresh.setUndoRecording(false);
            QString error;
            if (!native::readDrawing(bytes, fresh, error)) std::printf("ERROR parse: %s\n", qPrintable(error));
        });
        const qdmx::bench::Round control = qdmx::bench::timedOnFresh([] { return std::make_unique<CadControl>(); },
                                                                     [&](CadControl& c) { c.LoadFile(p); });
        const std::vector<double> t = qdmx::bench::bestInTurns({save, load, parse, control});
        r.save = t[0];
        r.load = t[1];
        r.parse = t[2];
        r.control = t[3];
        return r;
    };
    const Run a = run(100000), b = run(200000);
    std::printf("TIME save_file_100k %.3f s\n", a.save);
    std::printf("TIME load_file_100k %.3f s\n", a.load);
    std::printf("TIME save_file_200k %.3f s\n", b.save);
    std::printf("TIME load_file_200k %.3f s\n", b.load);
    std::printf("SIZE bytes_per_element %.1f\n", a.bytesPerElement);
    std::printf("RATIO save_file %.2f\n", b.save / a.save);
    std::printf("RATIO load_file %.2f\n", b.load / a.load);
    std::printf("TIME native 100k: parse only %.3f s, load into control %.3f s; 200k: %.3f s, %.3f s\n", a.parse,
                a.control, b.parse, b.control);
    std::printf("RATIO native_load_vs_parse %.2f\n", a.control / a.parse);
    std::printf("RATIO native_load_200k_vs_100k %.2f\n", b.control / a.control);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    printSummary();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
