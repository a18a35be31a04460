// The command table: one row per code, each menu item and button in one row
// at most, the alternative codes and source files it names exist.
#include <gtest/gtest.h>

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
    if (r.start & kStartTakeoffMode) EXPECT_EQ(Cmd_MenuItemsOf(r).size(), 2) << r.code;
  }
  EXPECT_EQ(Cmd_GetTableRow(0), nullptr);
  EXPECT_EQ(Cmd_RowOfMenuItem(QStringLiteral("mnuFileExit")), nullptr);
  EXPECT_EQ(Cmd_RowOfButton(13), nullptr);
}

TEST(CommandTable, SourceFilesExist) {
  int n = 0;
  const CmdTableRow* rows = Cmd_TableRows(&n);
  for (int i = 0; i < n; ++i) {
    const QString source = QString::fromLatin1(rows[i].sourceFile);
    if (source.isEmpty()) continue;
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(QDMX_SOURCE_DIR "/") + source)) << source.toStdString();
  }
}

}  // namespace
}  // namespace qdmx
