// The command table: one row per code, each menu item and button in one row
// at most, the alternative codes it names have rows, the files it names
// exist and are named after their classes.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QString>

#include "core/cmd_table.h"
#include "support/qt_print.h"

namespace qdmx {
namespace {

TEST(CommandTable, CodesMenuItemsAndButtonsAreUnique) {
  int n = 0;
  const CmdTableRow* rows = Cmd_TableRows(&n);
  ASSERT_GT(n, 0);
  QSet<int> codes, buttons;
  QSet<QString> items;
  for (int i = 0; i < n; ++i) {
    const CmdTableRow& r = rows[i];
    EXPECT_FALSE(codes.contains(r.code)) << "code " << r.code << " has two rows";
    codes.insert(r.code);
    EXPECT_EQ(Cmd_GetTableRow(r.code), &r) << r.code;
    EXPECT_TRUE(QString::fromLatin1(r.className).startsWith(u"clsCmd", Qt::CaseInsensitive)) << r.code;
    for (const QString& item : Cmd_MenuItemsOf(r)) {
      EXPECT_TRUE(item.startsWith(u"mnu")) << r.code;
      EXPECT_FALSE(items.contains(item)) << item.toStdString() << " is in two rows";
      items.insert(item);
      EXPECT_EQ(Cmd_RowOfMenuItem(item), &r) << item.toStdString();
    }
    if (r.button != kNoButton) {
      EXPECT_FALSE(buttons.contains(r.button)) << "button " << r.button << " is in two rows";
      buttons.insert(r.button);
      EXPECT_EQ(Cmd_RowOfButton(r.button), &r) << r.button;
    }
    // Only a menu item or a button takes an alternative code, and that code has a row.
    const bool alt = r.start & (kStartAltOffPlan | kStartAltInDevView);
    EXPECT_EQ(alt, r.altCode != 0) << r.code;
    if (r.altCode) {
      EXPECT_NE(Cmd_GetTableRow(r.altCode), nullptr) << r.code;
      EXPECT_TRUE(!Cmd_MenuItemsOf(r).isEmpty() || r.button != kNoButton) << r.code;
    }
    if (r.start & kStartTakeoffMode) {
      EXPECT_EQ(Cmd_MenuItemsOf(r).size(), 2) << r.code;
    }
  }
  EXPECT_EQ(Cmd_GetTableRow(0), nullptr);
  EXPECT_EQ(Cmd_RowOfMenuItem(QStringLiteral("mnuFileExit")), nullptr);
  EXPECT_EQ(Cmd_RowOfButton(13), nullptr);
}

// Each built class has its own file named after it under its subsystem's commands/ folder.
TEST(CommandTable, SourceFilesAreNamedAfterTheirClasses) {
  int n = 0;
  const CmdTableRow* rows = Cmd_TableRows(&n);
  for (int i = 0; i < n; ++i) {
    const QString source = QString::fromLatin1(rows[i].sourceFile);
    if (source.isEmpty()) continue;
    const QFileInfo file(QStringLiteral(QDMX_SOURCE_DIR "/") + source);
    EXPECT_TRUE(file.exists()) << source.toStdString();
    EXPECT_EQ(file.completeBaseName(), QString::fromLatin1(rows[i].className)) << source.toStdString();
    EXPECT_EQ(file.dir().dirName(), QStringLiteral("commands")) << source.toStdString();
    // No other folder holds a file of that name (the measuring program's
    // command table, in src/measure, has classes of its own by some of the
    // same names).
    QDirIterator it(QStringLiteral(QDMX_SOURCE_DIR "/src"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QFileInfo other(it.next());
      if (other.absolutePath().startsWith(QStringLiteral(QDMX_SOURCE_DIR "/src/measure"))) continue;
      if (other.completeBaseName() == file.completeBaseName()) {
        EXPECT_EQ(other.absolutePath(), file.absolutePath()) << other.filePath().toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace qdmx
