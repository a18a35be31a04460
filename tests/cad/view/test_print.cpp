// Printing at real scale onto a PDF page, and the hatch pattern file.

#include "view_fixture.h"

#include "cad/view/font_map.h"
#include "cad/view/hatch_patterns.h"
#include "platform/env_guard.h"
#include "platform/trace.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace qdmx::cad::testing {
namespace {

using PrintTest = ViewFixture;

// A4 portrait without margins; a 1:100 drawing with its origin (1000, 2000)
// at the page's lower-left corner.
TEST_F(PrintTest, PdfPageAtScaleWithTheLineInPlace) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("out.pdf");
    // a line from (1000 + 5000, 2000 + 10000) to (1000 + 15000, same): on
    // paper 50 mm to 150 mm from the left, 100 mm above the bottom
    ctl.AddLine(6000, 12000, 16000, 12000);
    ctl.SetColorPallet(0, kRed);  // the background must not be printed
    ctl.SetColorPallet(5, kBlack);
    {
        QPdfWriter w(pdf);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setResolution(300);
        QPainter p(&w);
        ASSERT_TRUE(ctl.PrintOut(&p, 1000, 2000, 0.01));
    }
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 595"));  // A4 in points
    const QString ppm = QStandardPaths::findExecutable("pdftoppm");
    if (ppm.isEmpty()) GTEST_SKIP() << "pdftoppm not installed";
    QProcess proc;
    proc.start(ppm, {"-r", "50", "-png", "-singlefile", pdf, dir.filePath("page")});
    ASSERT_TRUE(proc.waitForFinished(20000));
    QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    const double pxmm = 50 / 25.4;
    EXPECT_NEAR(page.width(), 210 * pxmm, 2);
    EXPECT_NEAR(page.height(), 297 * pxmm, 2);
    const int y = int(std::round((297 - 100) * pxmm));
    auto dark = [&](int x, int yy) { return qGray(page.pixel(x, yy)) < 128; };
    bool onLine = false;
    for (int dy = -2; dy <= 2; ++dy) onLine = onLine || dark(int(100 * pxmm), y + dy);
    EXPECT_TRUE(onLine);
    EXPECT_FALSE(dark(int(40 * pxmm), y));   // before its start
    EXPECT_FALSE(dark(int(160 * pxmm), y));  // after its end
    EXPECT_NE(page.pixel(10, 10) & 0xFFFFFF, 0xFF0000u);  // no background
}

TEST_F(PrintTest, ImagePathPlacesAndLeavesThePenTableAlone) {
    ctl.AddLine(10, 10, 30, 10);
    ctl.SetLayerNoInfo(1, "Hidden", true, false, false);
    ctl.AddLine(10, 20, 30, 20);  // on a hidden layer: not printed
    std::array<int, 256> before{};
    for (int i = 0; i < 256; ++i) before[size_t(i)] = ctl.LineWidthSize(i);
    QImage img(400, 400, QImage::Format_ARGB32_Premultiplied);
    img.setDotsPerMeterX(10000);  // 10 px a mm
    img.setDotsPerMeterY(10000);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        ASSERT_TRUE(ctl.PrintOut(&p, 0, 0, 1.0));
    }
    EXPECT_EQ(qRed(img.pixel(200, 400 - 100)), 255);
    EXPECT_LT(qGreen(img.pixel(200, 400 - 100)), 128);  // red at 20 mm, 10 mm up
    EXPECT_EQ(img.pixel(200, 400 - 200) & 0xFFFFFF, 0xFFFFFFu);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(ctl.LineWidthSize(i), before[size_t(i)]);
    QPainter idle;
    EXPECT_FALSE(ctl.PrintOut(&idle, 0, 0, 1));
    EXPECT_FALSE(ctl.PrintOut(nullptr, 0, 0, 1));
}

TEST(HatchFile, NamesFamiliesAndBadLines) {
    const QByteArray text =
        "[\xE3\x83\x8F\xE3\x83\x83\xE3\x83\x81\xE3\x83\xB3\xE3\x82\xB0\xE3\x83\x91\xE3\x82\xBF\xE3\x83\xBC\xE3\x83\xB3\xE5\x90\x8D]\r\n"
        "0=A\r\n1=B\r\n3=D\r\n"
        "[A]\r\nLine1=45, 0,0, 0,3\r\nLine2=135,0,0,0,3, 2,-1,0,-1\r\nLine3=0,0,0,0,0\r\nLine4=x\r\n";
    const HatchPatternFile f = HatchPatternFile::parse(QByteArray("\xEF\xBB\xBF") + text);
    EXPECT_EQ(f.names(), (QStringList{"A", "B"}));  // stops at the missing key 2
    const HatchPattern* a = f.find("A");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->families.size(), 2u);  // spacing 0 and junk dropped
    EXPECT_EQ(a->families[1].dashes.size(), 4u);
    EXPECT_EQ(f.find("B"), nullptr);
    EXPECT_TRUE(HatchPatternFile::load("/nonexistent/HATCH.INI")->names().isEmpty());
}

TEST(HatchFile, TheShippedFileDefinesEveryListedName) {
    const auto f = HatchPatternFile::load(QStringLiteral(QDMX_SOURCE_DIR "/samples/program/HATCH.INI"));
    ASSERT_GE(f->names().size(), 5);
    EXPECT_TRUE(f->names().contains(QString::fromUtf8("横線")));
    EXPECT_TRUE(f->names().contains(QString::fromUtf8("縦線")));
    EXPECT_EQ(f->names().front(), QString::fromUtf8("なし"));
    for (const QString& n : f->names()) {
        const HatchPattern* p = f->find(n);
        ASSERT_NE(p, nullptr) << n.toStdString();
        EXPECT_EQ(p->families.empty(), n == QString::fromUtf8("なし")) << n.toStdString();
    }
}

TEST(HatchFile, FoundWhateverTheCallerSpellsItsName) {
    const auto f = HatchPatternFile::load(QStringLiteral(QDMX_SOURCE_DIR "/samples/program\\Hatch.ini"));
    EXPECT_TRUE(f->names().contains(QString::fromUtf8("斜線")));
}

// A drawing names its pattern file; what it names must never stop the
// program: no endless device, no FIFO waiting for a writer, no huge file.
TEST(HatchFile, OnlyAPlainFileUnderTheCapIsRead) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath("big.ini");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF[\xE3\x83\x8F\xE3\x83\x83\xE3\x83\x81\xE3\x83\xB3\xE3\x82\xB0\xE3\x83\x91"
                "\xE3\x82\xBF\xE3\x83\xBC\xE3\x83\xB3\xE5\x90\x8D]\n0=H\n");
        ASSERT_TRUE(f.resize(HatchPatternFile::kMaxFileBytes + 1));  // sparse
    }
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo, big, dir.path()}) {
        TraceCapture trace;
        EXPECT_TRUE(HatchPatternFile::load(path)->names().isEmpty()) << path.toStdString();
        EXPECT_TRUE(trace.contains({QStringLiteral("HatchPatternFile"), path})) << path.toStdString();
    }
}

TEST(HatchFile, ADrawingFindsItsFileByBaseNameInTheProgramFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(QStringLiteral(QDMX_SOURCE_DIR "/samples/program/HATCH.INI"), dir.filePath("HATCH.INI")));
    test::EnvGuard program("QDMX_PROGRAM_DIR", QFile::encodeName(dir.path()));
    // a full Windows path as drawings saved before kept it, in any case
    EXPECT_EQ(HatchPatternFile::pathForDrawing(QStringLiteral("C:\\QD\\PROG\\Hatch.ini")), dir.filePath("HATCH.INI"));
    EXPECT_TRUE(HatchPatternFile::loadForDrawing(QStringLiteral("/elsewhere/hatch.ini"))->names().contains(QString::fromUtf8("斜線")));
    // a device or a FIFO named by a drawing is looked for in the program folder only
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    for (const char* stored : {"/dev/zero", "/tmp/pipe", "..", ""}) {
        TraceCapture trace;
        EXPECT_TRUE(HatchPatternFile::loadForDrawing(QString::fromUtf8(stored))->names().isEmpty()) << stored;
        if (*stored) EXPECT_FALSE(trace.lines().isEmpty()) << stored;
    }
    EXPECT_EQ(HatchPatternFile::pathForDrawing(QStringLiteral("/dev/zero")), dir.filePath("zero"));
}

TEST_F(PrintTest, HatchOfADrawingNamingADeviceDrawsNoLinesAndKeepsItsSetting) {
    ctl.SetHatchInfo(QStringLiteral("/dev/zero"), QString::fromUtf8("斜線"), 0, 1.0);
    const int32_t h = ctl.AddHatchPoly(5, {50, 150, 150, 50, 50}, {20, 20, 80, 80, 20});
    ASSERT_GT(h, 0);
    ctl.ReDraw();
    QString name;
    double angle = -1, scale = -1;
    ctl.GetHatchInfo(QString(), name, angle, scale);
    EXPECT_EQ(name, QString::fromUtf8("斜線"));
    EXPECT_EQ(scale, 1.0);
}

TEST(FontMap, WindowsGothicNamesBecomeTheCjkFace) {
    for (const char* name : {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ　ゴシック", "MS Gothic", ""})
        EXPECT_EQ(mapFontFamily(QString::fromUtf8(name)), QStringLiteral("Noto Sans CJK JP")) << name;
    EXPECT_EQ(mapFontFamily("NoSuchFace123"), QStringLiteral("Noto Sans CJK JP"));
}

}  // namespace
}  // namespace qdmx::cad::testing
