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
    // The four sides of one size: the file saved and loaded, its parse into a
    // bare document, and its load into a control. Both sizes take turns in
    // one set of rounds, so that their ratios meet the same machine load.
    struct Size {
        std::unique_ptr<CadDocument> doc = std::make_unique<CadDocument>();
        double bytesPerElement = 0;
        std::vector<qdmx::bench::Round> sides;
    };
    auto prepare = [&dir](int n) {
        Size z;
        CadDocument& doc = *z.doc;
        fill(doc, n);
        const QString p = tempPath(dir, n);
        doc.SaveFile(p);
        z.bytesPerElement = static_cast<double>(QFileInfo(p).size()) / n;
        z.sides.push_back(qdmx::bench::timed([&doc, p] { doc.SaveFile(p); }));
        z.sides.push_back([&doc, p, n] {
            CadDocument loaded;
            const double t = seconds([&] { loaded.LoadFile(p); });
            if (loaded.elementCount() != doc.elementCount()) std::printf("ERROR load of %d lines: %s\n", n, qPrintable(LastFileError(loaded)));
            return t;
        });
        z.sides.push_back(qdmx::bench::timed([p] {
            QFile f(p);
            f.open(QIODevice::ReadOnly);
            const QByteArray bytes = f.readAll();
            CadDocument fresh;
            fresh.setUndoRecording(false);
            QString error;
            if (!native::readDrawing(bytes, fresh, error)) std::printf("ERROR parse: %s\n", qPrintable(error));
        }));
        z.sides.push_back(qdmx::bench::timedOnFresh([] { return std::make_unique<CadControl>(); },
                                                    [p](CadControl& c) { c.LoadFile(p); }));
        return z;
    };
    const Size a = prepare(100000), b = prepare(200000);
    std::vector<qdmx::bench::Round> all = a.sides;
    all.insert(all.end(), b.sides.begin(), b.sides.end());
    const std::vector<double> t = qdmx::bench::bestInTurns(all);
    struct Run {
        double save, load, parse, control;
    };
    const Run ra{t[0], t[1], t[2], t[3]}, rb{t[4], t[5], t[6], t[7]};
    std::printf("TIME save_file_100k %.3f s\n", ra.save);
    std::printf("TIME load_file_100k %.3f s\n", ra.load);
    std::printf("TIME save_file_200k %.3f s\n", rb.save);
    std::printf("TIME load_file_200k %.3f s\n", rb.load);
    std::printf("SIZE bytes_per_element %.1f\n", a.bytesPerElement);
    std::printf("RATIO save_file %.2f\n", rb.save / ra.save);
    std::printf("RATIO load_file %.2f\n", rb.load / ra.load);
    std::printf("TIME native 100k: parse only %.3f s, load into control %.3f s; 200k: %.3f s, %.3f s\n", ra.parse,
                ra.control, rb.parse, rb.control);
    std::printf("RATIO native_load_vs_parse %.2f\n", ra.control / ra.parse);
    std::printf("RATIO native_load_200k_vs_100k %.2f\n", rb.control / ra.control);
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
