// The command table against the program: the classes start-up registers are
// exactly the rows that name a source file, and the main window's menu items
// and buttons are the ones the table names.
#include <QAction>
#include <QMenu>
#include <QSet>

#include "shell/frm_fixture.h"
#include "shell/program_setup.h"
#include "support/qt_print.h"

namespace qdmx::test {
namespace {

TEST(CommandTableWiring, StartUpRegistersTheClassOfEveryBuiltRow) {
  ScopedProgramContext context;  // the links start-up installs go with it
  int n = 0;
  const CmdTableRow* rows = Cmd_TableRows(&n);
  // Start from an empty registry and put it back afterwards.
  QHash<QString, CmdFactory> saved;
  for (const QString& name : Cmd_RegisteredClasses()) saved.insert(name, Cmd_RegisterClass(name, {}));
  ASSERT_TRUE(Cmd_RegisteredClasses().isEmpty());

  Program_RegisterAll();
  const QStringList registered = Cmd_RegisteredClasses();
  QSet<QString> named;
  for (int i = 0; i < n; ++i) {
    const QString cls = QString::fromLatin1(rows[i].className);
    named.insert(cls);
    const bool built = rows[i].sourceFile[0] != '\0';
    EXPECT_EQ(Cmd_IsRegistered(cls), built) << rows[i].code << " " << cls.toStdString();
  }
  for (const QString& cls : registered)
    EXPECT_TRUE(named.contains(cls)) << cls.toStdString() << " is registered but has no row";

  for (const QString& name : Cmd_RegisteredClasses()) Cmd_RegisterClass(name, {});
  for (auto it = saved.begin(); it != saved.end(); ++it) Cmd_RegisterClass(it.key(), it.value());
}

using TableMain = MainWindowFixture;

TEST_F(TableMain, MenuItemsAndButtonsAreTheTables) {
  int n = 0;
  const CmdTableRow* rows = Cmd_TableRows(&n);
  for (int i = 0; i < n; ++i) {
    for (const QString& item : Cmd_MenuItemsOf(rows[i])) {
      QAction* a = main->menuItem(item);
      ASSERT_NE(a, nullptr) << item.toStdString();
      EXPECT_FALSE(a->isSeparator() || a->menu()) << item.toStdString();
    }
    if (rows[i].button != kNoButton) {
      EXPECT_NE(main->cmdButton(rows[i].button), nullptr) << rows[i].code;
    }
  }
  // Every other item and button runs no command.
  const QSet<QString> noCommand = {"mnuFileExit", "mnuHelpAbout", "mnuFileMRU1", "mnuFileMRU2",
                                   "mnuFileMRU3"};
  for (QAction* a : main->findChildren<QAction*>()) {
    if (a->isSeparator() || a->menu() || a->objectName().isEmpty()) continue;
    if (!Cmd_RowOfMenuItem(a->objectName())) {
      EXPECT_TRUE(noCommand.contains(a->objectName())) << a->objectName().toStdString();
    }
  }
  for (CommandButton* b : main->cmdButtons())
    if (!Cmd_RowOfButton(b->index())) {
      EXPECT_EQ(b->index(), 13) << b->text().toStdString();
    }
}

}  // namespace
}  // namespace qdmx::test
