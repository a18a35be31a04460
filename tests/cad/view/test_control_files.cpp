// The exchange file calls as members of the control: what one writes the
// other reads back through the layer maps, failures come back with a reason
// in LastFileError and leave the drawing alone, and progress ends at 100.

#include "cad/view/cad_control.h"

#include "cad/document/element_shape.h"
#include "cad/view/render_index.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>

#include <vector>

namespace qdmx::cad::testing {
namespace {

struct Format {
    const char* name;
    const char* file;
    bool (CadControl::*save)(const QString&, QString*);
    bool (CadControl::*load)(const QString&, QString*);
};

const Format kFormats[] = {
    {"DXF", "out.DXF", &CadControl::SaveDXFFile, &CadControl::LoadDXFFile},
    {"JWW", "out.jww", &CadControl::SaveJWCFile, &CadControl::LoadJwcFile},
    {"JWC", "out.JWC", &CadControl::SaveJWCFile, &CadControl::LoadJwcFile},
    {"SFC", "out.SFC", &CadControl::SaveSXFFile, &CadControl::LoadSXFFile},
    {"SXF", "out.SXF", &CadControl::SaveSXFFile, &CadControl::LoadSXFFile},
};

// A source drawing: a line on a shown layer "Room" and one on a hidden
// layer "Tmp", which the export map leaves out.
void fillSource(CadControl& c) {
    c.SetLayerNoInfo(100, QStringLiteral("Room"), true, true, true);
    c.SetLayerNoInfo(120, QStringLiteral("Tmp"), false, false, false);
    c.SetLineColor(5);
    c.AddLine(0, 0, 1000, 0);
    c.SetLayerNameInfo(QStringLiteral("Tmp"), true, false, false);
    c.AddLine(0, 500, 1000, 500);
}

std::vector<double> lineYs(CadControl& c) {
    std::vector<double> ys;
    const ElementList all = c.DrawElements();
    for (int i = 0; i < all.Count(); ++i) {
        double x1, y1, x2, y2;
        if (all.Item(i).Type() == 2 && all.Item(i).GetLineData(x1, y1, x2, y2)) ys.push_back(y1);
    }
    return ys;
}

TEST(ControlFiles, ExportMapThenImportMapPutsTheShownLayersOnRead) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(f.file));
        CadControl src;
        fillSource(src);
        ASSERT_TRUE(src.SetDXFImportLayer({QStringLiteral("Room")}, {QStringLiteral("Room")}));
        QString error;
        ASSERT_TRUE((src.*f.save)(path, &error)) << error.toStdString();
        EXPECT_TRUE(src.LastFileError().isEmpty());

        CadControl dst;
        dst.SetLayerNoInfo(0, QStringLiteral("Read"), false, true, false);
        dst.SetLayerNoInfo(100, QStringLiteral("Room"), true, true, true);
        const int32_t before = dst.AddLine(0, -10, 5, -10);
        ASSERT_TRUE(dst.SetDXFImportLayer({QStringLiteral("*")}, {QStringLiteral("Read")}));
        std::vector<int> readAll(256, 0);
        ASSERT_TRUE(dst.SetJWCImportLayer(255, readAll));
        ASSERT_TRUE((dst.*f.load)(path, &error)) << error.toStdString();
        EXPECT_TRUE(dst.LastFileError().isEmpty());

        // only the shown layer came over, added above what was there
        ASSERT_EQ(dst.elementCount(), 2);
        const Element added = dst.DrawElements().Item(1);
        EXPECT_GT(added.ElmNo(), before);
        EXPECT_EQ(added.Layer(), 0);
        double x1, y1, x2, y2;
        ASSERT_TRUE(added.GetLineData(x1, y1, x2, y2));
        // JWC holds single-precision coordinates
        EXPECT_NEAR(std::abs(x2 - x1), 1000, 1e-3);
        EXPECT_NEAR(y1, 0, 1e-3);
    }
}

// A wall length as the elevation view adds it (kind 1, the two points and
// one point the line passes through) and a vertical one: every writer puts
// the dimension line where the view draws it, and the kind read back names
// its direction.
TEST(ControlFiles, DimensionsKeepTheirLineThroughEveryFormat) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(f.file));
        CadControl src;
        src.SetLayerNoInfo(0, QStringLiteral("Dim"), true, true, true);
        ASSERT_GT(src.AddLenDim(1, 2, {100, 2100}, {0, 0}, 1, {1100}, {-1500}, QStringLiteral("2000")), 0);
        ASSERT_GT(src.AddLenDim(2, 2, {0, 300}, {0, 3640}, 1, {-500}, {0}, QStringLiteral("3640")), 0);
        ASSERT_TRUE((src.*f.save)(path, nullptr)) << src.LastFileError().toStdString();

        CadControl dst;
        ASSERT_TRUE((dst.*f.load)(path, nullptr)) << dst.LastFileError().toStdString();
        // DXF and JWC carry dimensions as their lines and text, the others as dimensions
        std::vector<std::pair<Pt, Pt>> lines;
        std::vector<int> kinds;
        dst.forEachRecord([&](const ElementRecord& r) {
            Pt d0, d1;
            if (const auto* g = std::get_if<DimensionGeom>(&r.geom)) {
                if (!dimensionLine(*g, d0, d1)) return;
                kinds.push_back(g->kind);
            } else if (const auto* l = std::get_if<LineGeom>(&r.geom)) {
                d0 = {l->x1, l->y1};
                d1 = {l->x2, l->y2};
            } else {
                return;
            }
            if (d0.x > d1.x || d0.y > d1.y) std::swap(d0, d1);
            lines.push_back({d0, d1});
        });
        auto has = [&](Pt a, Pt b) {
            for (const auto& [p, q] : lines)
                if (std::hypot(p.x - a.x, p.y - a.y) < 1e-2 && std::hypot(q.x - b.x, q.y - b.y) < 1e-2) return true;
            return false;
        };
        EXPECT_TRUE(has({100, -1500}, {2100, -1500}));
        EXPECT_TRUE(has({-500, 0}, {-500, 3640}));
        const std::string name = f.name;
        if (name != "DXF" && name != "JWC") {
          EXPECT_EQ(kinds, (std::vector<int>{0, 2}));
        }
    }
}

TEST(ControlFiles, WithoutAMapLayersKeepTheirNames) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.dxf"));
    CadControl src;
    fillSource(src);
    ASSERT_TRUE(src.SetDXFImportLayer({QStringLiteral("Room")}, {QStringLiteral("Room")}));
    src.ClearDXFImportLayer();  // back to every layer
    ASSERT_TRUE(src.SaveDXFFile(path));

    CadControl dst;
    ASSERT_TRUE(dst.LoadDXFFile(path));
    EXPECT_EQ(lineYs(dst).size(), 2u);
    int n = -1;
    bool w, s, p;
    EXPECT_TRUE(dst.GetLayerNameInfo(QStringLiteral("Room"), n, w, s, p));
    EXPECT_TRUE(dst.GetLayerNameInfo(QStringLiteral("Tmp"), n, w, s, p));
}

TEST(ControlFiles, FailuresGiveAReasonAndLeaveTheDrawing) {
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("bad.dxf"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n");
    }
    const QString missing = dir.filePath(QStringLiteral("none.jww"));
    struct Case {
        const char* what;
        bool (CadControl::*load)(const QString&, QString*);
        QString path;
    };
    const Case cases[] = {
        {"DXF garbage", &CadControl::LoadDXFFile, garbage},
        {"DXF missing", &CadControl::LoadDXFFile, dir.filePath(QStringLiteral("none.dxf"))},
        {"JWW missing", &CadControl::LoadJwcFile, missing},
        {"JWW from DXF bytes", &CadControl::LoadJwcFile, garbage},
        {"SXF from DXF bytes", &CadControl::LoadSXFFile, garbage},
    };
    CadControl c;
    const int32_t kept = c.AddLine(0, 0, 1, 1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QString error;
        EXPECT_FALSE((c.*k.load)(k.path, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(c.LastFileError(), error);
        EXPECT_EQ(c.elementCount(), 1);
        EXPECT_EQ(c.lastElmNo(), kept);
    }
    // a save into a folder that does not exist fails; the next success clears the reason
    EXPECT_FALSE(c.SaveSXFFile(dir.filePath(QStringLiteral("no/such/dir/x.SFC"))));
    EXPECT_FALSE(c.LastFileError().isEmpty());
    EXPECT_TRUE(c.SaveSXFFile(dir.filePath(QStringLiteral("x.SFC"))));
    EXPECT_TRUE(c.LastFileError().isEmpty());
}

TEST(ControlFiles, JwcLayerMapRefusesBadTablesAndKeepsTheOldOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.jww"));
    CadControl src;
    fillSource(src);
    ASSERT_TRUE(src.SaveJWCFile(path));

    CadControl dst;
    std::vector<int> toFive(256, 5);
    ASSERT_TRUE(dst.SetJWCImportLayer(toFive));
    EXPECT_FALSE(dst.SetJWCImportLayer(std::vector<int>(256, 256)));   // layer out of range
    EXPECT_FALSE(dst.SetJWCImportLayer(std::vector<int>(257, 0)));     // too many entries
    EXPECT_FALSE(dst.SetJWCImportLayer(255, std::vector<int>(10, 0))); // upper index past the list
    ASSERT_TRUE(dst.LoadJwcFile(path));
    const ElementList all = dst.DrawElements();
    ASSERT_EQ(all.Count(), 2);
    for (int i = 0; i < all.Count(); ++i) EXPECT_EQ(all.Item(i).Layer(), 5);

    dst.ClearJWCImportLayer();
    dst.Clear();
    ASSERT_TRUE(dst.LoadJwcFile(path));
    int n = -1;
    bool w, s, p;
    EXPECT_TRUE(dst.GetLayerNameInfo(QStringLiteral("Room"), n, w, s, p));
}

TEST(ControlFiles, ProgressEndsAtAHundredEvenOnFailure) {
    QTemporaryDir dir;
    CadControl c;
    std::vector<int> seen;
    QObject::connect(&c, &CadControl::OnProgress, [&](int percent, int& cancel) {
        seen.push_back(percent);
        EXPECT_EQ(cancel, 0);
    });
    c.AddLine(0, 0, 10, 0);
    const QString path = dir.filePath(QStringLiteral("p.DXF"));
    ASSERT_TRUE(c.SaveDXFFile(path));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    seen.clear();
    EXPECT_FALSE(c.LoadSXFFile(dir.filePath(QStringLiteral("none.SFC"))));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
}

// Lines, arcs, circles, polylines and texts on three named layers: what
// every reader brings in.
void fillMixed(CadControl& c, int n) {
    for (int k = 0; k < 3; ++k) c.SetLayerNoInfo(10 + k, QStringLiteral("L%1").arg(k), k == 0, true, true);
    for (int i = 0; i < n; ++i) {
        c.SetLayerNoInfo(10 + i % 3, QStringLiteral("L%1").arg(i % 3), true, true, true);
        const double x = (i % 20) * 100.0, y = (i / 20) * 100.0;
        switch (i % 5) {
            case 0: c.AddLine(x, y, x + 80, y + 30); break;
            case 1: c.AddArc2(x, y, 40, 15, 195); break;
            case 2: c.AddArc2(x + 50, y + 50, 12.5, 0, 360); break;
            case 3: c.AddPoly(4, {x, x + 50, x + 50, x}, {y, y, y + 50, y + 50}); break;
            default: c.AddString(1, x, y, QStringLiteral("室%1").arg(i));
        }
    }
}

std::vector<int32_t> sorted(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// A load fills the drawing first and indexes once at the end; the answers
// must be those of the same elements added one at a time: every element's
// extent, point picks (nearest first), window picks and the visible sets.
TEST(ControlFiles, BulkLoadAnswersAsAddingElementByElement) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(f.file));
        CadControl src;
        fillMixed(src, 200);
        ASSERT_TRUE((src.*f.save)(path, nullptr)) << src.LastFileError().toStdString();

        CadControl loaded, oneByOne;
        for (CadControl* c : {&loaded, &oneByOne}) {
            c->AddLine(-500, -500, 2500, 2500);  // a drawing with something in it already
            c->SetViewArea(-100, -100, 2100, 1100);
        }
        ASSERT_TRUE((loaded.*f.load)(path, nullptr)) << loaded.LastFileError().toStdString();
        ASSERT_GT(loaded.elementCount(), 150);
        for (int n = 0; n < kLayerCount; ++n) oneByOne.setLayer(n, loaded.layer(n));
        loaded.forEachRecord([&](const ElementRecord& r) {
            if (r.elmNo > 1) ASSERT_EQ(oneByOne.insertRecord(r), r.elmNo);
        });
        auto same = [&] {
            ASSERT_EQ(oneByOne.elementCount(), loaded.elementCount());
            ASSERT_EQ(loaded.renderIndex().size(), oneByOne.renderIndex().size());
            loaded.forEachRecord([&](const ElementRecord& r) {
                EXPECT_EQ(loaded.renderIndex().extent(r.elmNo), oneByOne.renderIndex().extent(r.elmNo)) << r.elmNo;
            });
            EXPECT_EQ(loaded.renderIndex().bounds(), oneByOne.renderIndex().bounds());
            for (double x = -50; x < 3100; x += 37) {
                for (double y = -50; y < 1100; y += 41) {
                    loaded.Select(false, x, y, x, y);
                    oneByOne.Select(false, x, y, x, y);
                    ASSERT_EQ(loaded.selection(), oneByOne.selection()) << x << " " << y;
                }
            }
            const QRectF windows[] = {
                {0, 0, 300, 300}, {450, 120, 10, 900}, {-1000, -1000, 5000, 5000}, {1990, 940, 0, 0}, {2000, 0, 900, 500}};
            for (const QRectF& w : windows) {
                loaded.Select(false, w.left(), w.top(), w.right(), w.bottom());
                oneByOne.Select(false, w.left(), w.top(), w.right(), w.bottom());
                EXPECT_EQ(loaded.selection(), oneByOne.selection());
                EXPECT_EQ(sorted(loaded.renderIndex().query(w)), sorted(oneByOne.renderIndex().query(w)));
            }
        };
        same();
        // commands after the load: deletions, moves (new numbers) and adds
        for (CadControl* c : {&loaded, &oneByOne}) {
            std::vector<int32_t> gone, moved;
            for (int32_t n = 5; n < 25; ++n) gone.push_back(n);
            for (int32_t n = 40; n < 60; ++n) moved.push_back(n);
            c->Delete(int(gone.size()), gone);
            c->EditMove(int(moved.size()), moved, 0, 0, 0, 1, false, 1000, 0);
            c->AddLine(2500, 100, 2900, 400);
        }
        same();
    }
}

// A load cancelled from the progress event halfway, and a load refused
// halfway, leave the drawing as it was: its elements and numbering, its
// layers, its index and its undo history. The next element gets the number
// it would have had without the load.
TEST(ControlFiles, CancelledLoadLeavesTheDrawingAsItWas) {
    QTemporaryDir dir;
    CadControl src;
    fillMixed(src, 3000);
    struct Case {
        const char* name;
        const char* file;
        bool (CadControl::*save)(const QString&, QString*);
        bool (CadControl::*load)(const QString&, QString*);
    };
    std::vector<Case> cases;
    for (const Format& f : kFormats) cases.push_back({f.name, f.file, f.save, f.load});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString path = dir.filePath(QString::fromLatin1(k.file));
        ASSERT_TRUE((src.*k.save)(path, nullptr));
        CadControl c;
        c.SetLayerNoInfo(3, QStringLiteral("Keep"), true, true, true);
        c.AddLine(0, 0, 100, 0);
        c.BeginCmd();
        c.AddLine(0, 50, 100, 50);  // an open undo step
        const int count = c.elementCount();
        const int32_t last = c.lastElmNo();
        const std::array<LayerInfo, kLayerCount> layers = c.layers();
        const size_t indexed = c.renderIndex().size();
        int cancelledAt = -1;
        auto conn = QObject::connect(&c, &CadControl::OnProgress, [&](int percent, int& cancel) {
            if (cancelledAt < 0 && percent >= 50 && percent < 100) {
                cancelledAt = percent;
                cancel = 1;
            }
        });
        QString error;
        EXPECT_FALSE((c.*k.load)(path, &error));
        QObject::disconnect(conn);
        EXPECT_GE(cancelledAt, 50);
        EXPECT_EQ(error, QStringLiteral("the load was cancelled"));
        EXPECT_EQ(c.elementCount(), count);
        EXPECT_EQ(c.lastElmNo(), last);
        EXPECT_TRUE(c.layers() == layers);
        EXPECT_EQ(c.renderIndex().size(), indexed);
        EXPECT_TRUE(c.checkIndexes());
        c.Select(false, 0, 0, 100, 100);
        EXPECT_EQ(c.selection().size(), 2u);
        EXPECT_EQ(c.AddLine(0, 90, 100, 90), last + 1);
        c.BeginCmd();
        EXPECT_TRUE(c.Undo());  // the step open before the load, with the line added after it
        EXPECT_EQ(c.elementCount(), 1);

        // the same load without a cancel goes through and ends the history
        ASSERT_TRUE((c.*k.load)(path, &error)) << error.toStdString();
        EXPECT_GT(c.elementCount(), 1000);
        EXPECT_EQ(c.renderIndex().size(), size_t(c.elementCount()));
        EXPECT_FALSE(c.canUndo());
    }

    // the native file replaces the drawing; cancelled, it replaces nothing
    const QString native = dir.filePath(QStringLiteral("d.VMP"));
    ASSERT_TRUE(src.SaveFile(native));
    CadControl c;
    c.AddLine(0, 0, 100, 0);
    auto conn = QObject::connect(&c, &CadControl::OnProgress, [&](int percent, int& cancel) {
        if (percent >= 50 && percent < 90) cancel = 1;
    });
    EXPECT_FALSE(c.LoadFile(native));
    QObject::disconnect(conn);
    EXPECT_EQ(c.LastFileError(), QStringLiteral("%1: the load was cancelled").arg(native));
    EXPECT_EQ(c.elementCount(), 1);
    EXPECT_EQ(c.renderIndex().size(), 1u);
    EXPECT_TRUE(c.LoadFile(native));
    EXPECT_EQ(c.elementCount(), src.elementCount());
}

}  // namespace
}  // namespace qdmx::cad::testing

namespace qdmx::cad::testing {
namespace {

// A cancel while the file itself is read stops the read there: nothing is
// reported from the adding half of the load, and the drawing is as it was.
TEST(ControlFiles, CancelWhileTheFileIsReadStopsTheRead) {
    QTemporaryDir dir;
    CadControl src;
    fillMixed(src, 30000);
    for (const Format& k : kFormats) {
        SCOPED_TRACE(k.name);
        const QString path = dir.filePath(QString::fromLatin1(k.file));
        ASSERT_TRUE((src.*k.save)(path, nullptr));
        CadControl c;
        c.AddLine(0, 0, 100, 0);
        std::vector<int> seen;
        auto conn = QObject::connect(&c, &CadControl::OnProgress, [&](int percent, int& cancel) {
            seen.push_back(percent);
            if (percent > 0 && percent < 100) cancel = 1;
        });
        QString error;
        EXPECT_FALSE((c.*k.load)(path, &error));
        QObject::disconnect(conn);
        EXPECT_EQ(error, QStringLiteral("the load was cancelled"));
        ASSERT_GE(seen.size(), 3u);
        EXPECT_LT(seen[seen.size() - 2], 50) << "cancelled in the read";
        EXPECT_EQ(seen.back(), 100);
        EXPECT_EQ(c.elementCount(), 1);
        EXPECT_EQ(c.renderIndex().size(), 1u);
    }
}

}  // namespace
}  // namespace qdmx::cad::testing
