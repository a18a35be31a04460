/*
 * Checks that the private temporary folder keeps its path between calls and shuts out group and
 * others, and that tempPath gives paths directly inside it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "platform/temp_files.h"

using namespace qdmx;

TEST(TempFiles, PrivateFolderIsOwnerOnlyAndStable) {
  const QString dir = privateTempDir();
  ASSERT_FALSE(dir.isEmpty());
  EXPECT_EQ(privateTempDir(), dir);
  const QFileInfo info(dir);
  EXPECT_TRUE(info.isDir());
  // Only the group and other bits are compared; the owner's rights are not part of the check.
  EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                  QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
  EXPECT_TRUE(dir.startsWith(QDir::tempPath()));
  EXPECT_NE(QFileInfo(dir).fileName(), QStringLiteral("qdmx")) << "never a predictable name";
}

TEST(TempFiles, FixedNamesLiveInsideIt) {
  const QString dir = privateTempDir();
  EXPECT_EQ(tempPath("cliptmp.bmp"), dir + "/cliptmp.bmp");
  EXPECT_EQ(tempPath("COPY.VMP"), dir + "/COPY.VMP");
  // A name that is empty or holds a folder part gives an empty string, so a caller has to test for
  // it before use.
  EXPECT_EQ(tempPath("../cliptmp.bmp"), QString());
  EXPECT_EQ(tempPath("a/b"), QString());
  EXPECT_EQ(tempPath(""), QString());
}
