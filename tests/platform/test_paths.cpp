/*
 * Checks how paths are put together, looked up and vetted. The program, drive and state folders
 * come from environment variables, which the tests set through EnvGuard in narrow blocks; since
 * the values change within one process, the functions must read them anew and not keep the first
 * answer. Lookups without regard to case run on small trees made with touch and must return the
 * spelling found on disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/paths.h"
#include "platform/safe_write.h"
#include "env_guard.h"

using namespace qdmx;
using qdmx::test::EnvGuard;

namespace {

// Makes the parent folders first, because safeWriteFile does not create them. A failed ASSERT
// leaves only this helper, not the test that called it.
void touch(const QString& path, const QByteArray& data = "x") {
  QDir().mkpath(QFileInfo(path).absolutePath());
  ASSERT_TRUE(safeWriteFile(path, data));
}

}  // namespace

TEST(Paths, SlashesAreNormalisedAtTheEdge) {
  EXPECT_EQ(toNativeSlashes(QStringLiteral("C:\\ZAB5\\QD\\a.VMP")), QStringLiteral("C:/ZAB5/QD/a.VMP"));
  EXPECT_EQ(toNativeSlashes(QStringLiteral("data/現場\\1F.VMP")), QStringLiteral("data/現場/1F.VMP"));
  EXPECT_EQ(withTrailingSlash("a"), "a/");
  EXPECT_EQ(withTrailingSlash("a/"), "a/");
  // An empty path stays empty; a slash added to it would make it the root folder.
  EXPECT_EQ(withTrailingSlash(""), "");
}

TEST(Paths, ProgramFolderAndDriveRootFromTheEnvironment) {
  {
    // The value mixes separators and lacks the final slash, and both must be put right in the
    // result.
    EnvGuard p("QDMX_PROGRAM_DIR", "/opt/qdmx\\prog");
    EXPECT_EQ(IO_GetAppPath(), QStringLiteral("/opt/qdmx/prog/"));
  }
  {
    EnvGuard p("QDMX_PROGRAM_DIR", "/opt/qdmx/");
    EXPECT_EQ(IO_GetAppPath(), QStringLiteral("/opt/qdmx/"));
  }
  {
    EnvGuard d("QDMX_DRIVE_ROOT", "/srv/drive");
    EXPECT_EQ(driveRoot(), QStringLiteral("/srv/drive/"));
    EXPECT_EQ(drivePath(QStringLiteral("\\ZAB5\\QD\\SYSTEM\\VEDIDO.INI")),
              QStringLiteral("/srv/drive/ZAB5/QD/SYSTEM/VEDIDO.INI"));
    // The drive letter is dropped and the rest is placed below the drive root, just like a path
    // that starts with a backslash.
    EXPECT_EQ(drivePath(QStringLiteral("C:\\ZAB4")), QStringLiteral("/srv/drive/ZAB4"));
  }
  {
    auto d = EnvGuard::unset("QDMX_DRIVE_ROOT");
    // Without the variable the home folder serves as the drive root.
    EXPECT_EQ(driveRoot(), withTrailingSlash(QDir::homePath()));
  }
}

TEST(Paths, PerUserProgramFolderIsFilledOnFirstUse) {
  QTemporaryDir home;
  auto p = EnvGuard::unset("QDMX_PROGRAM_DIR");
  EnvGuard x("XDG_DATA_HOME", home.path().toUtf8());
  // The call itself must create the folder; nothing else in this test does.
  const QString app = IO_GetAppPath();
  EXPECT_EQ(app, home.path() + QStringLiteral("/qdmx/"));
  EXPECT_TRUE(QFileInfo(app).isDir());
}

TEST(Paths, FillProgramFolderCopiesDefaultsOnlyOnce) {
  QTemporaryDir tmp;
  const QString defaults = tmp.filePath("share/qdmx");
  touch(defaults + "/System.Ini", "[System]\r\n");
  touch(defaults + "/BMP/01.bmp", "BM");
  const QString target = tmp.filePath("user/qdmx");

  // The first source does not exist and is passed over for the next one. The parent "user" of the
  // target is missing too and has to be made.
  ASSERT_TRUE(fillProgramFolder(target, {tmp.filePath("absent"), defaults}));
  QFile ini(target + "/System.Ini");
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_EQ(ini.readAll(), "[System]\r\n");
  EXPECT_TRUE(QFile::exists(target + "/BMP/01.bmp"));

  // The user's own changes are never overwritten by a later start.
  touch(target + "/System.Ini", "mine");
  // One default is changed and another removed. The second fill must bring back neither, so a file
  // the user deleted stays deleted.
  QFile::remove(target + "/BMP/01.bmp");
  ASSERT_TRUE(fillProgramFolder(target, {defaults}));
  QFile again(target + "/System.Ini");
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), "mine");
  EXPECT_FALSE(QFile::exists(target + "/BMP/01.bmp"));
}

TEST(Paths, DefaultSourcesIncludeTheSourceTreeSamples) {
  const QStringList s = defaultProgramSources();
  // QDMX_SOURCE_DIR is joined to the literal when compiling, and cleanPath brings it to the form
  // that is looked up in the list.
  EXPECT_TRUE(s.contains(QDir::cleanPath(QStringLiteral(QDMX_SOURCE_DIR "/samples/program"))))
      << s.join(", ").toStdString();
}

TEST(Paths, FindsFilesWithoutRegardToCase) {
  QTemporaryDir dir;
  touch(dir.filePath("system.ini"));
  touch(dir.filePath("bmp/Hatch01.BMP"));
  touch(dir.filePath("Check.PRT"));

  // The result has the name as it stands on disk, not as it was asked for.
  EXPECT_EQ(findFileNoCase(dir.path(), "System.Ini"), dir.filePath("system.ini"));
  EXPECT_EQ(findFileNoCase(dir.path(), "check.prt"), dir.filePath("Check.PRT"));
  EXPECT_EQ(findFileNoCase(dir.path(), "Check.PRT"), dir.filePath("Check.PRT"));
  EXPECT_EQ(findFileNoCase(dir.path(), "BMP"), dir.filePath("bmp"));
  EXPECT_EQ(findFileNoCase(dir.path(), "ZABMst.Dat"), QString());
  EXPECT_EQ(findFileNoCase(dir.path(), "../x"), QString()) << "only plain names";

  // Backslashes part the folders here as well, and each part of the path is matched on its own,
  // first "bmp" and then "Hatch01.BMP".
  EXPECT_EQ(resolveNoCase(dir.path(), "BMP\\hatch01.bmp"), dir.filePath("bmp/Hatch01.BMP"));
  // What does not exist keeps the given spelling below the last found folder.
  EXPECT_EQ(resolveNoCase(dir.path(), "BMP/New/a.bmp"), dir.filePath("bmp/New/a.bmp"));
  EXPECT_EQ(resolvePathNoCase(dir.path() + "/BMP/HATCH01.bmp"), dir.filePath("bmp/Hatch01.BMP"));
  {
    EnvGuard p("QDMX_PROGRAM_DIR", dir.path().toUtf8());
    EXPECT_EQ(appFilePath("SYSTEM.INI"), dir.filePath("system.ini"));
  }
}

TEST(Paths, ExactNameWinsOverOtherCases) {
  QTemporaryDir dir;
  touch(dir.filePath("Hatch.ini"));
  // This needs a file system that tells case apart; on another one the second touch would write
  // over the first file.
  touch(dir.filePath("HATCH.INI"));
  EXPECT_EQ(findFileNoCase(dir.path(), "HATCH.INI"), dir.filePath("HATCH.INI"));
  EXPECT_EQ(findFileNoCase(dir.path(), "Hatch.ini"), dir.filePath("Hatch.ini"));
  // Neither file matches exactly, so either may be returned, as long as one is.
  EXPECT_FALSE(findFileNoCase(dir.path(), "hatch.INI").isEmpty());
}

TEST(Paths, UntrustedNamesAreChecked) {
  // Two dots are refused only as the whole name; inside a longer name such as "a..b" they are
  // ordinary characters.
  for (const char* good : {"a.VMP", "現場1", "..a", "a..b", "x y.txt"}) EXPECT_TRUE(isSafeBaseName(good)) << good;
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/etc"}) EXPECT_FALSE(isSafeBaseName(bad)) << bad;
  // The null character is added as a QChar, because a C string would end at it.
  EXPECT_FALSE(isSafeBaseName(QString(QChar(0)) + "a"));
  EXPECT_TRUE(isSafeRelativePath("BMP/01.bmp"));
  EXPECT_TRUE(isSafeRelativePath("BMP\\01.bmp"));
  // "a/./b" is refused although it would stay inside the folder: single dots are not accepted as
  // parts either.
  for (const char* bad : {"", "/abs", "../up", "a/../../b", "C:\\x", "a/./b"})
    EXPECT_FALSE(isSafeRelativePath(bad)) << bad;
}

TEST(Paths, StateFolderFollowsXdg) {
  QTemporaryDir tmp;
  {
    EnvGuard s("XDG_STATE_HOME", tmp.path().toUtf8());
    EXPECT_EQ(stateDir(), tmp.path() + "/qdmx");
    // Asking for the state folder also creates it.
    EXPECT_TRUE(QFileInfo(stateDir()).isDir());
  }
  {
    auto s = EnvGuard::unset("XDG_STATE_HOME");
    EXPECT_EQ(stateDir(), QDir::homePath() + "/.local/state/qdmx");
  }
}
