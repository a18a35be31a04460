// bench-links: qdmx_cad_view
// The drawing view: redraw of a 100k-element drawing offscreen at 1920x1080,
// fully shown and zoomed to 1 % of its area (a redraw must cost what is
// visible), and a point pick in it (a pick must not scan the drawing).

#include "cad/view/cad_control.h"
#include "cad/view/cad_view.h"

#include "bench_common.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

using namespace qdmx::cad;
using qdmx::bench::bestOfThree;
using qdmx::bench::seconds;

namespace {

constexpr double kSide = 100000;  // mm
const QSize kScreen(1920, 1080);

// n short lines spread evenly over the square, with some arcs and texts.
void fill(CadControl& c, int n) {
    c.SetLayerNoInfo(0, "Read", true, true, true);
    c.SetLineColor(5);
    c.SetTextHeightD(100);
    c.SetTextWidthD(100);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, kSide), len(-300, 300);
    c.SetDrawLock(true);
    for (int i = 0; i < n; ++i) {
        const double x = pos(rng), y = pos(rng);
        if (i % 50 == 0) c.AddString(1, x, y, QStringLiteral("室%1").arg(i));
        else if (i % 10 == 0) c.AddArc2(x, y, 150, 0, 270);
        else c.AddLine(x, y, x + len(rng), y + len(rng));
    }
    c.SetDrawLock(false);
}

void fillLines(CadControl& c, int n, double side = kSide) {
    c.SetLayerNoInfo(0, "Read", true, true, true);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> pos(0, side), len(-300, 300);
    for (int i = 0; i < n; ++i) {
        const double x = pos(rng), y = pos(rng);
        c.AddLine(x, y, x + len(rng), y + len(rng));
    }
}

CadControl& drawing() {
    static CadControl* c = [] {
        auto* ctl = new CadControl;
        fill(*ctl, 100000);
        return ctl;
    }();
    return *c;
}

void zoomFull(CadControl& c) { c.SetViewArea(0, 0, kSide, kSide); }
// a tenth of each side: 1 % of the area
void zoomOnePercent(CadControl& c) { c.SetViewArea(45000, 45000, 55000, 55000); }

void BM_RedrawFull100k(benchmark::State& st) {
    CadControl& c = drawing();
    zoomFull(c);
    for (auto _ : st) benchmark::DoNotOptimize(c.renderImage(kScreen));
}
BENCHMARK(BM_RedrawFull100k)->Unit(benchmark::kMillisecond);

void BM_RedrawZoomed1Percent100k(benchmark::State& st) {
    CadControl& c = drawing();
    zoomOnePercent(c);
    for (auto _ : st) benchmark::DoNotOptimize(c.renderImage(kScreen));
}
BENCHMARK(BM_RedrawZoomed1Percent100k)->Unit(benchmark::kMillisecond);

CadControl& lineDrawing() {
    static CadControl* c = [] {
        auto* ctl = new CadControl;
        fillLines(*ctl, 100000);
        return ctl;
    }();
    return *c;
}

void BM_RedrawFull100kLines(benchmark::State& st) {
    CadControl& c = lineDrawing();
    zoomFull(c);
    for (auto _ : st) benchmark::DoNotOptimize(c.renderImage(kScreen));
}
BENCHMARK(BM_RedrawFull100kLines)->Unit(benchmark::kMillisecond);

// through the widget: its backing image re-rendered after ReDraw
void BM_ViewRedrawFull100k(benchmark::State& st) {
    CadControl& c = drawing();
    CadView view(&c);
    view.resize(kScreen);
    zoomFull(c);
    for (auto _ : st) {
        c.ReDraw();
        benchmark::DoNotOptimize(view.grabView());
    }
}
BENCHMARK(BM_ViewRedrawFull100k)->Unit(benchmark::kMillisecond);

// One mouse move during a drag of 200 elements over the 100k drawing, in a
// shown 1920x1080 view: the feedback repaint, not a redraw.
double dragMoveSeconds(int moves) {
    CadControl& c = drawing();
    CadView view(&c);
    view.resize(kScreen);
    view.show();
    zoomFull(c);
    QApplication::processEvents();
    std::vector<int32_t> list;
    const ElementList all = c.DrawElements();
    for (int i = 0; i < 200; ++i) list.push_back(all.ElmNo(i * 100));
    c.SetDrag(int(list.size()), list, 50000, 50000, 0, 1, false);
    QApplication::processEvents();
    const double t = seconds([&] {
        for (int i = 0; i < moves; ++i) {
            const QPointF pos(900 + i % 50, 500 + (i / 50) % 50);
            QMouseEvent e(QEvent::MouseMove, pos, view.mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &e);
            QApplication::processEvents();
        }
    });
    c.ResetDrag();
    return t / moves;
}

void BM_DragMove100k(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(dragMoveSeconds(20));
}
BENCHMARK(BM_DragMove100k)->Unit(benchmark::kMillisecond);

void BM_PickPoint100k(benchmark::State& st) {
    CadControl& c = drawing();
    zoomOnePercent(c);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> pos(0, kSide);
    for (auto _ : st) {
        const double x = pos(rng), y = pos(rng);
        benchmark::DoNotOptimize(c.Select(false, x, y, x, y));
    }
}
BENCHMARK(BM_PickPoint100k)->Unit(benchmark::kMicrosecond);

void BM_Snap100k(benchmark::State& st) {
    CadControl& c = drawing();
    zoomOnePercent(c);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> pos(0, kSide);
    double sx, sy;
    for (auto _ : st) {
        const double x = pos(rng), y = pos(rng);
        benchmark::DoNotOptimize(c.GetSnapPoint(true, x, y, sx, sy));
    }
}
BENCHMARK(BM_Snap100k)->Unit(benchmark::kMicrosecond);

void printRatios() {
    CadControl& c = drawing();
    auto best = [&](const std::function<void()>& zoom) {
        zoom();
        return bestOfThree([&] { c.renderImage(kScreen); });
    };
    const double full = best([&] { zoomFull(c); });
    const double zoomed = best([&] { zoomOnePercent(c); });
    // a pick in 100k against one in 10k elements of the same density: no
    // scan means no growth
    const double smallSide = kSide / std::sqrt(10.0);
    CadControl small;
    fillLines(small, 10000, smallSide);
    // both at the same scale, so that the pick reaches as far: what is near
    // the point is alike, the drawings' sizes are not
    struct Side {
        CadControl& ctl;
        double side;
        std::mt19937 rng{9};
    };
    constexpr int kPicks = 2000, kPairs = 21;
    auto batch = [](Side& s) {
        s.ctl.SetViewArea(0, 0, kSide / 10, kSide / 10);
        std::uniform_real_distribution<double> pos(0, s.side);
        return seconds([&] {
            for (int i = 0; i < kPicks; ++i) {
                const double x = pos(s.rng), y = pos(s.rng);
                s.ctl.Select(false, x, y, x, y);
            }
        });
    };
    // Batches in turns, and the median of each pair's ratio: the machine's
    // other load comes in bursts, which a best time per side over a few
    // long rounds did not escape (1.3-1.8 within an hour on one build).
    Side big{lineDrawing(), kSide}, little{small, smallSide};
    big.ctl.Select(false, 0, 0, 0, 0);  // what was added one by one is packed at the first ask
    little.ctl.Select(false, 0, 0, 0, 0);
    batch(big);
    batch(little);
    std::vector<double> ratios, bigTimes;
    for (int k = 0; k < kPairs; ++k) {
        const double b = batch(big), l = batch(little);
        ratios.push_back(b / l);
        bigTimes.push_back(b);
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(bigTimes.begin(), bigTimes.end());
    const double pickRatio = ratios[kPairs / 2], pickBig = bigTimes[kPairs / 2];
    const double drag = dragMoveSeconds(50);
    std::printf("TIME redraw_full_100k %.4f s\n", full);
    std::printf("TIME drag_move_100k %.5f s\n", drag);
    std::printf("TIME redraw_zoomed_1pct_100k %.4f s\n", zoomed);
    std::printf("TIME pick_point_100k %.7f s\n", pickBig / kPicks);
    std::printf("RATIO redraw_full_vs_zoomed_1pct %.2f\n", full / zoomed);
    std::printf("RATIO pick_100k_vs_10k %.2f\n", pickRatio);
    std::printf("RATIO redraw_full_vs_drag_move %.2f\n", full / drag);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    printRatios();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
