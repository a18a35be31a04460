/*
 * Checks that safeWriteFile and its streaming form safeWriteFileWith replace a file as a whole or
 * leave the old one as it was. Most tests write a first version, make a second write succeed or
 * fail, and then read the file back. readAll shows the content and entries shows what else lies in
 * the folder, so a temporary file left behind is noticed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include "platform/safe_write.h"

using namespace qdmx;

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  // The marker keeps a missing file apart from an empty one, which matters for the write of no
  // bytes below.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString& dir) {
  // Hidden entries are listed too, since a temporary file may have a name that starts with a dot.
  return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

}  // namespace

TEST(SafeWrite, CreatesAndReplaces) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("図面.VMP"));
  QString err;
  ASSERT_TRUE(safeWriteFile(path, "first", &err)) << err.toStdString();
  EXPECT_EQ(readAll(path), "first");
  ASSERT_TRUE(safeWriteFile(path, "second, longer", &err));
  EXPECT_EQ(readAll(path), "second, longer");
  // Empty data is a valid content: the file is emptied, not refused or removed.
  ASSERT_TRUE(safeWriteFile(path, QByteArray(), &err));
  EXPECT_EQ(readAll(path), "");
  EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("図面.VMP")}) << "no temporary file left behind";
}

TEST(SafeWrite, WriterFailingHalfwayKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ZABMst.Dat"));
  ASSERT_TRUE(safeWriteFile(path, "old content"));
  QString err;
  // The return value of the writer decides: false must drop what it has already written and keep
  // the old file.
  const bool ok = safeWriteFileWith(
      path,
      [](QIODevice& out) {
        out.write(QByteArray(64 * 1024, 'x'));  // part of the output went out
        return false;                           // ... then the producer fails
      },
      &err);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(err.isEmpty());
  EXPECT_EQ(readAll(path), "old content");
  EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("ZABMst.Dat")});

  // A writer that throws is a failure too, not a crash or a half file.
  EXPECT_FALSE(safeWriteFileWith(path, [](QIODevice& out) -> bool {
    out.write("partial");
    // An int is thrown, not a std::exception, so the function has to catch any type.
    throw 1;
  }));
  EXPECT_EQ(readAll(path), "old content");
}

TEST(SafeWrite, StreamedWriteSucceeds) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("big.dat"));
  ASSERT_TRUE(safeWriteFileWith(path, [](QIODevice& out) {
    for (int i = 0; i < 1000; ++i)
      if (out.write("0123456789") != 10) return false;
    // The writer reports success only after 1000 writes of 10 bytes each; a short write ends it
    // with false at once.
    return true;
  }));
  EXPECT_EQ(readAll(path).size(), 10000);
}

TEST(SafeWrite, UnwritableFolderIsReportedAndKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("System.Ini"));
  ASSERT_TRUE(safeWriteFile(path, "[System]\r\n"));
  // The old file itself stays writable. What is taken away is the right to create or rename files
  // in its folder, which a replacement needs.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
  QString err;
  EXPECT_FALSE(safeWriteFile(path, "replaced", &err));
  EXPECT_FALSE(err.isEmpty());
  // The right has to be given back before the test ends, or QTemporaryDir could not remove the
  // file in its folder.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(readAll(path), "[System]\r\n");
}

TEST(SafeWrite, FolderThatTakesNoFilesIsReported) {
  // Works for root too: nothing can be created in /proc or below a plain file.
  QString err;
  EXPECT_FALSE(safeWriteFile(QStringLiteral("/proc/qdmx-safe-write-test"), "x", &err));
  EXPECT_FALSE(err.isEmpty());
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("plain"));
  ASSERT_TRUE(safeWriteFile(file, "keep"));
  // A plain file stands where a folder would be needed, so the write must fail without harming
  // that file.
  EXPECT_FALSE(safeWriteFile(file + QStringLiteral("/child"), "x", &err));
  EXPECT_EQ(readAll(file), "keep");
}

TEST(SafeWrite, BadTargetsFail) {
  QTemporaryDir dir;
  QString err;
  EXPECT_FALSE(safeWriteFile(QString(), "x", &err));
  // Missing parent folders are an error; they are not created on the way.
  EXPECT_FALSE(safeWriteFile(dir.filePath("no/such/folder/file.txt"), "x", &err));
  EXPECT_FALSE(safeWriteFile(dir.path(), "x", &err)) << "a folder is not replaced by a file";
  EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}
