// bench-links: qdmx_cad_document
//
// Drawing document volume: adding, deleting, masks, lookups, and the ratio
// of the 200k run to the 100k run (about 2 when the work is linear).

#include "cad/document/cad_document.h"
#include "bench_common.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace qdmx::cad;

namespace {

// Lays the lines on a grid of 1000 a row, 10 apart: i = 1234 runs from (2340, 10) to (2348, 13). A
// line covers 8 x 3 of its cell, so no two of them touch, and a larger n adds rows upwards.
void fill(CadDocument& doc, int n) {
    for (int i = 0; i < n; ++i) {
        const double x = (i % 1000) * 10.0, y = (i / 1000) * 10.0;
        doc.AddLine(x, y, x + 8, y + 3);
    }
}

void BM_AddLines(benchmark::State& st) {
    for (auto _ : st) {
        CadDocument doc;
        fill(doc, static_cast<int>(st.range(0)));
        benchmark::DoNotOptimize(doc.lastElmNo());
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_AddLines)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_DeleteHalf(benchmark::State& st) {
    for (auto _ : st) {
        // Filling and picking stay out of the time. The pass ends with the timer running, so the
        // destruction of doc is counted here, unlike in deleteTime below.
        st.PauseTiming();
        CadDocument doc;
        fill(doc, static_cast<int>(st.range(0)));
        doc.BeginCmd();
        std::vector<int32_t> half;
        const ElementList all = doc.DrawElements();
        for (int i = 0; i < all.Count(); i += 2) half.push_back(all.ElmNo(i));
        st.ResumeTiming();
        doc.Delete(static_cast<int>(half.size()), half);
        doc.BeginCmd();
    }
}
BENCHMARK(BM_DeleteHalf)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_MaskedElements(benchmark::State& st) {
    CadDocument doc;
    fill(doc, static_cast<int>(st.range(0)));
    doc.SetCurrentGroup("_R1");
    for (int i = 0; i < 100; ++i) doc.AddArc2(i, 0, 5, 0, 90);
    doc.SetCurrentGroup("");
    for (auto _ : st) {
        // Cleared and set again in each pass, so setting the mask is timed along with the query;
        // maskTime below sets it once and times the query alone.
        doc.ClearElementMask();
        doc.SetElementMask(1, 2, {4, 16});
        benchmark::DoNotOptimize(doc.MaskedElements().Count());
    }
}
BENCHMARK(BM_MaskedElements)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LookupByNumberAndGroup(benchmark::State& st) {
    CadDocument doc;
    fill(doc, 100000);
    for (int g = 0; g < 1000; ++g) {
        doc.SetCurrentGroup(QStringLiteral("_R%1").arg(g));
        doc.AddLine(0, g, 5, g);
    }
    doc.SetCurrentGroup("");
    int i = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(doc.DrawElement(1 + (i * 7919) % 100000).Type());
        // Wraps at 1000 to stay within the groups _R0 to _R999 made above; building the name is
        // part of the time.
        benchmark::DoNotOptimize(doc.GroupElements(QStringLiteral("_R%1").arg(i % 1000)).Count());
        ++i;
    }
}
BENCHMARK(BM_LookupByNumberAndGroup);

void BM_CrossingSearch(benchmark::State& st) {
    CadDocument doc;
    doc.SetLayerNoInfo(0, "Read", true, true, true);
    fill(doc, 100000);
    // Long and flat: it rises 50 over 2000, so it passes about 200 of the 1000 columns but stays
    // within the lowest six of the 100 rows, far from most of the drawing.
    const int32_t probe = doc.AddLine(0, 0, 2000, 50);
    for (auto _ : st) benchmark::DoNotOptimize(doc.crossingElements(probe).size());
}
BENCHMARK(BM_CrossingSearch)->Unit(benchmark::kMicrosecond);

// What a loader does: fill a fresh document record by record, then swap it in.
void BM_FillAndReplace(benchmark::State& st) {
    CadDocument src;
    fill(src, static_cast<int>(st.range(0)));
    std::vector<ElementRecord> recs;
    // Copies the records out before the timing starts, so the loop measures insertion and
    // replacement, not the reading of src.
    src.forEachRecord([&](const ElementRecord& r) { recs.push_back(r); });
    for (auto _ : st) {
        CadDocument target, tmp;
        tmp.setUndoRecording(false);
        for (const ElementRecord& r : recs) tmp.insertRecord(r);
        target.replaceContent(tmp);
        benchmark::DoNotOptimize(target.elementCount());
    }
}
BENCHMARK(BM_FillAndReplace)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GetIntersectPoint(benchmark::State& st) {
    CadDocument doc;
    const int32_t a = doc.AddLine(0, 0, 100, 30);
    const int32_t b = doc.AddArc2(50, 0, 40, 0, 180);
    int n1, n2;
    std::vector<double> X1, Y1, X2, Y2;
    for (auto _ : st) {
        doc.GetIntersectPoint(a, b, n1, 10, X1, Y1, n2, 10, X2, Y2);
        benchmark::DoNotOptimize(n1 + n2);
    }
}
BENCHMARK(BM_GetIntersectPoint);

void BM_PointInPoly(benchmark::State& st) {
    CadDocument doc;
    std::vector<double> X, Y;
    const int n = static_cast<int>(st.range(0));
    // Runs to i = n inclusive to close the ring, hence n + 1 points. The radius alternates between
    // 1000 and 1100, and the last point falls back on the first only for an even n such as 16 or
    // 1000; an odd n would end at 1100 and leave a gap.
    for (int i = 0; i <= n; ++i) {
        const double t = 2 * 3.14159265358979323846 * i / n;
        X.push_back(1000 * std::cos(t) * (1 + 0.1 * (i % 2)));
        Y.push_back(1000 * std::sin(t) * (1 + 0.1 * (i % 2)));
    }
    double x = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(doc.PointInPoly(x, 10, n + 1, X, Y));
        // Steps through 0, 7, 14 up to 903 and starts again, so the tested point moves but stays
        // inside the ring.
        x = x > 900 ? 0 : x + 7;
    }
}
BENCHMARK(BM_PointInPoly)->Arg(16)->Arg(1000);

void BM_DrawElementsSnapshot(benchmark::State& st) {
    CadDocument doc;
    fill(doc, 200000);
    for (auto _ : st) benchmark::DoNotOptimize(doc.DrawElements().Count());
}
BENCHMARK(BM_DrawElementsSnapshot);

using qdmx::bench::seconds;

// The linearity check asked for by the report: time at 100k and 200k.
void printRatios() {
    auto addTime = [](int n) {
        return seconds([n] {
            CadDocument doc;
            fill(doc, n);
        });
    };
    auto deleteTime = [](int n) {
        CadDocument doc;
        fill(doc, n);
        doc.BeginCmd();
        std::vector<int32_t> half;
        const ElementList all = doc.DrawElements();
        for (int i = 0; i < all.Count(); i += 2) half.push_back(all.ElmNo(i));
        return seconds([&] {
            doc.Delete(static_cast<int>(half.size()), half);
            doc.BeginCmd();
        });
    };
    auto maskTime = [](int n) {
        CadDocument doc;
        fill(doc, n);
        doc.SetElementMask(1, 1, 2);
        return seconds([&] {
            // One sample is ten queries: the TIME line divides by ten, while the ratio needs no
            // division because both sizes run ten.
            for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(doc.MaskedElements().Count());
        });
    };
    // both sizes take turns in one set of rounds, so that a change in the
    // machine's load between them does not move the ratios
    auto round = [](const std::function<double(int)>& f, int n) -> qdmx::bench::Round { return [f, n] { return f(n); }; };
    // The results come back in the order of this list, whatever order the rounds ran in: even
    // indexes are the 100k runs, odd ones the 200k runs. The unpacking below depends on it.
    const std::vector<double> t = qdmx::bench::bestInTurns({round(addTime, 100000), round(addTime, 200000),
                                                            round(deleteTime, 100000), round(deleteTime, 200000),
                                                            round(maskTime, 100000), round(maskTime, 200000)},
                                                           7);
    const double a1 = t[0], a2 = t[1], d1 = t[2], d2 = t[3], m1 = t[4], m2 = t[5];
    std::printf("TIME add_lines_100k %.3f s\n", a1);
    std::printf("TIME delete_half_100k %.3f s\n", d1);
    std::printf("TIME masked_elements_100k %.4f s\n", m1 / 10);
    // Doubling n gives 2 for linear work and 4 for quadratic, so a value well above 2 means the
    // cost per element grows with the drawing.
    std::printf("RATIO add_lines %.2f\n", a2 / a1);
    std::printf("RATIO delete_half %.2f\n", d2 / d1);
    std::printf("RATIO masked_elements %.2f\n", m2 / m1);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Runs before the library reads its flags, so the ratios are printed even when a filter
    // selects no benchmark.
    printRatios();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
