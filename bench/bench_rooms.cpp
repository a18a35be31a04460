// bench-links: qdmx_driver_play
// A day of rooms through the driver: inner rooms defined one after another
// through the room definition command (rectangle, room dialog, OK), on the
// real windows offscreen. A room must cost the same whether the drawing has
// ten rooms or four hundred. The day is played five times, each from the
// program's start, and each room counts its best (a day's own figures are
// printed too: on a shared host they move by half from day to day, in
// stretches of seconds that can cover the late rooms of three days running).
// Also: the undo of the last room at that size, the memory of the undo
// steps, and the opening of the take-off dialog.

#include "bench_common.h"

#include "cad/view/cad_control.h"
#include "core/program_context.h"
#include "sample_drawing.h"
#include "session_player.h"
#include "takeoff/frm_gather_msr.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using qdmx::bench::seconds;

namespace {

constexpr int kRooms = 410;
constexpr int kDays = 5;

bool copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = QDir(to).filePath(QDir(from).relativeFilePath(src));
        QDir().mkpath(QFileInfo(dst).absolutePath());
        if (!QFile::copy(src, dst)) return false;
    }
    return true;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The median cost of the rooms numbered [from, to) (1-based: room n is the
// n-th room defined, with n - 1 rooms of ours already there).
double around(const std::vector<double>& t, int from, int to) {
    return median(std::vector<double>(t.begin() + (from - 1), t.begin() + (to - 1)));
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir scratch;
    const QString run = QDir(scratch.path()).filePath(QStringLiteral("run"));
    QDir().mkpath(run);
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", run.toLocal8Bit());
    qputenv("XDG_STATE_HOME", QDir(scratch.path()).filePath(QStringLiteral("state")).toLocal8Bit());
    const QString program = QDir(scratch.path()).filePath(QStringLiteral("program"));
    const QString drive = QDir(scratch.path()).filePath(QStringLiteral("drive"));
    const QString data = QDir(scratch.path()).filePath(QStringLiteral("data"));
    if (!copyFolder(QStringLiteral(QDMX_SOURCE_DIR "/samples/program"), program)) return 1;
    QDir().mkpath(drive);
    qputenv("QDMX_PROGRAM_DIR", program.toLocal8Bit());
    qputenv("QDMX_DRIVE_ROOT", drive.toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QString error;
    if (!qdmx::driver::makeSampleProject(data, QStringLiteral(QDMX_SOURCE_DIR "/tests/fixtures/master/ZABMst.Dat"),
                                         &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    QStringList failures;
    qdmx::driver::SessionPlayer player([&](const QString& line) {
        if (line.startsWith(QLatin1String("FAIL"))) failures << line;
    });
    auto play = [&](const QString& line) { return player.playLine(line); };

    // A day from the program's start; each room's figure is its best over
    // the days, so that a burst of load on the machine during one day does
    // not decide the ratio (the windows lie seconds apart within a day).
    std::vector<double> t(kRooms, 1e30);
    std::vector<std::vector<double>> days(kDays, std::vector<double>(kRooms, 0));
    size_t undoBytesAt100 = 0;
    double undo = 0;
    int elements = 0;
    for (int d = 0; d < kDays; ++d) {
        if (d > 0) player.finish();
        play(QStringLiteral("start %1/ sample.VMP").arg(data));
        play(QStringLiteral("button 内部部屋定義"));
        for (int i = 0; i < kRooms; ++i) {
            const double x = (i % 20) * 5000.0, y = 10000.0 + (i / 20) * 4000.0;
            play(QStringLiteral("tool dlgRoomType optRect_0"));
            play(QStringLiteral("dialog frmRoomData cmbStair=1F imnRoomNo=%1 cmbRoomName=事務室 imnCeiling=2400 "
                                "imnWood=60 press cmdRet_2")
                     .arg(100 + i));
            play(QStringLiteral("click %1 %2").arg(x).arg(y));
            // the second corner defines the room: drawing, dialog, record, paint, restack
            const double room = seconds([&] { play(QStringLiteral("click %1 %2").arg(x + 3600).arg(y + 2700)); });
            days[size_t(d)][size_t(i)] = room;
            t[size_t(i)] = std::min(t[size_t(i)], room);
            if (i + 1 == 100 && qdmx::ctx().CBView) undoBytesAt100 = qdmx::ctx().CBView->undoHistoryBytes();
        }
        play(QStringLiteral("esc"));
        undo = seconds([&] { play(QStringLiteral("cmd 40")); });
        elements = qdmx::ctx().CBView ? qdmx::ctx().CBView->elementCount() : 0;
    }

    // The take-off dialog as the engine opens it: built, filled, shown, closed.
    std::vector<double> dlg;
    for (int i = 0; i < 7; ++i) {
        dlg.push_back(seconds([&] {
            qdmx::frmGatherMsr form(nullptr);
            form.setData(QStringLiteral("1F"), 101, QStringLiteral("事務室"), 1, 2400, 60, 0, 0, 0);
            form.show();
            QApplication::processEvents();
            form.hide();
        }));
    }
    player.finish();
    for (const QString& f : failures) std::fprintf(stderr, "%s\n", qPrintable(f));
    if (!failures.isEmpty()) return 1;

    // medians of 21 rooms each: a burst on the machine moves neither much
    const double r10 = around(t, 4, 25), r400 = around(t, 390, 411);
    std::printf("rooms: %d defined, %d elements in the plan (each room the best of %d days)\n", kRooms, elements,
                kDays);
    std::printf("room 1: %.2f ms, around room 10: %.2f ms, around room 400: %.2f ms\n", t[0] * 1e3, r10 * 1e3,
                r400 * 1e3);
    for (int d = 0; d < kDays; ++d)
        std::printf("day %d: around room 10: %.2f ms, around room 400: %.2f ms\n", d + 1,
                    around(days[size_t(d)], 4, 25) * 1e3, around(days[size_t(d)], 390, 411) * 1e3);
    std::printf("undo of the last room at %d rooms: %.2f ms\n", kRooms, undo * 1e3);
    std::printf("undo steps after 100 rooms: %.1f KiB\n", undoBytesAt100 / 1024.0);
    std::printf("take-off dialog opened: %.2f ms (median of %zu)\n", median(dlg) * 1e3, dlg.size());
    std::printf("RATIO room_400_vs_10 %.3f\n", r400 / r10);
    return 0;
}
