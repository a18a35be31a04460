#pragma once
// A private program folder and data folder for one test, and small helpers
// to build drawings with group elements.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "cad/document/cad_document.h"
#include "platform/cp932.h"
#include "platform/env_guard.h"
#include "platform/safe_write.h"

namespace qdmx::test {

class ProgramFolder {
 public:
  ProgramFolder() : env_("QDMX_PROGRAM_DIR", dir_.path().toUtf8()) {}
  QString path() const { return dir_.path() + QLatin1Char('/'); }
  // Writes a file of the folder as CP932 with CR LF line ends.
  void write(const QString& name, const QString& text) const {
    QString crlf = text;
    crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    ASSERT_TRUE(safeWriteFile(path() + name, cp932Bytes(crlf)));
  }
  void writeBytes(const QString& name, const QByteArray& bytes) const {
    ASSERT_TRUE(safeWriteFile(path() + name, bytes));
  }
  QByteArray read(const QString& name) const {
    QFile f(path() + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

 private:
  QTemporaryDir dir_;
  EnvGuard env_;
};

// A group with one line in it; returns the group element's number.
inline int32_t addGroup(cad::CadDocument& doc, const QString& name) {
  doc.SetCurrentGroup(name);
  doc.AddLine(0, 0, 100, 0);
  doc.SetCurrentGroup(QString());
  return doc.groupElementNo(name);
}

inline QByteArray areaBytes(const cad::CadDocument& doc, int32_t elm, int offset, int n) {
  const cad::ElementRecord* r = doc.record(elm);
  return r ? r->userArea.mid(offset, n) : QByteArray();
}

inline QString fixture(const char* relative) {
  return QStringLiteral(QDMX_FIXTURES "/data/") + QString::fromUtf8(relative);
}

}  // namespace qdmx::test
