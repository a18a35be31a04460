#pragma once
// A program folder, a drive root and a data folder "工事A" for one test, with
// the plan and elevation views installed in a fresh program context.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "cad/view/cad_control.h"
#include "data/io_lifecycle.h"
#include "data/io_settings.h"
#include "core/com_room_helpers.h"
#include "data/scale_correction.h"
#include "data_fixture.h"
#include "platform/cp932.h"
#include "platform/env_guard.h"
#include "core/program_context.h"

namespace qdmx::test {

class LifecycleEnv {
 public:
  LifecycleEnv() : drive_env_("QDMX_DRIVE_ROOT", drive_.path().toUtf8()) {
    for (const char* name : {"System.Ini", "Check.Prt", "HATCH.INI"}) {
      QFile::copy(QStringLiteral(QDMX_SOURCE_DIR "/samples/program/") + QString::fromLatin1(name),
                  prog.path() + QString::fromLatin1(name));
    }
    QDir(data_.path()).mkpath(QStringLiteral("工事A"));
    context->CBView = &plan;
    context->CB = &elevation;
  }

  // The data folder of construction 工事A, with its trailing "/".
  QString folder() const { return data_.path() + QStringLiteral("/工事A/"); }
  QString driveRoot() const { return drive_.path() + u'/'; }
  QString vedidoPath() const { return driveRoot() + QStringLiteral("ZAB5/QD/SYSTEM/VEDIDO.INI"); }

  // A drawing file with one line on layer 0.
  QString makeDrawing(const QString& name, const QString& dir = QString()) {
    cad::CadControl d;
    IO_ReadIniFile(d);  // the current area layout and the layer table, as the program saves them
    Com_InitCB(d);
    d.AddLine(0, 0, 1000, 0);
    const QString path = (dir.isEmpty() ? folder() : dir) + name;
    EXPECT_TRUE(d.SaveFile(path));
    return path;
  }
  // A BMP picture of w x h pixels.
  QString makeBitmap(const QString& name, int w = 200, int h = 100) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QString path = folder() + name;
    EXPECT_TRUE(img.save(path, "BMP"));
    return path;
  }
  static QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  ProgramFolder prog;
  ScopedProgramContext context;
  cad::CadControl plan;
  cad::CadControl elevation;
  // The take-off data file of a drawing name in the data folder.
  QString calcFile(const QString& drawing) const {
    return folder() + QStringLiteral("ZABData") + drawing + QStringLiteral(".dat");
  }

 private:
  QTemporaryDir drive_;
  EnvGuard drive_env_;
  QTemporaryDir data_;
};

}  // namespace qdmx::test
