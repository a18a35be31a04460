// The command manager: factory table, stack, interrupting and cancelling,
// restarts, saved prompts, mouse switch and re-entry from dialogs.
#include <gtest/gtest.h>

#include "support/fake_windows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

#include "platform/trace.h"
#include "support/qt_print.h"
#include "core/cmd_manager.h"
#include "core/program_context.h"

namespace qdmx {
namespace {



// What a scripted command does; one script per class name.
struct Script {
  // True means the command is done after Execute and does not stay on the stack.
  bool finishAtOnce = false;                  // Execute's answer
  std::function<void()> onExecute;            // runs inside Execute
  // Runs inside Eventaction; its answer is Eventaction's. Default: ends on every event.
  std::function<bool(short evt)> onEvent;
  std::function<void()> onRelease;            // runs as the object goes
};

// Shared by all scripted commands of a test, so the order of entries shows the order of calls
// across objects.
QStringList g_log;  // "<class>#<id> <what>"
// Counts constructions. An unchanged value proves that no object was made, and the number in a tag
// tells a restarted command from the one before it.
int g_nextId = 0;

class ScriptedCmd : public clsCmd {
 public:
  ScriptedCmd(QString name, Script script) : name_(std::move(name)), script_(std::move(script)) {
    id_ = ++g_nextId;
    g_log << tag() + QStringLiteral(" new");
  }
  // Logs before running the script's hook, so anything the hook causes appears after the release
  // entry.
  ~ScriptedCmd() override {
    g_log << tag() + QStringLiteral(" released");
    if (script_.onRelease) script_.onRelease();
  }
  bool Execute(VertViewIf*) override {
    g_log << tag() + QStringLiteral(" Execute");
    if (script_.onExecute) script_.onExecute();
    return script_.finishAtOnce;
  }
  bool Eventaction(VertViewIf*, short nEvtID, const QString& cValue, double, int, short nButton,
                   double dX, double dY) override {
    // The entry holds the event id, text, button and position, so a left click at 7, 8 reads
    // "event 1 1 7 8". simplified() closes the gap an empty text leaves, and a lone carriage
    // return vanishes the same way, so a cancel reads "event 999 0 0 0".
    g_log << QStringLiteral("%1 event %2 %3 %4 %5 %6")
                 .arg(tag())
                 .arg(nEvtID)
                 .arg(cValue)
                 .arg(nButton)
                 .arg(dX)
                 .arg(dY)
                 .simplified();
    // Without a handler the command ends on whatever event comes first.
    return script_.onEvent ? script_.onEvent(nEvtID) : true;
  }
  // GetMode and SetMode only record that the factory called them, and with which argument.
  void GetMode(bool bMaster) override { mode = bMaster ? QStringLiteral("master") : "drawing"; }
  void SetMode() override { mode = QStringLiteral("development"); }

  QString tag() const { return name_ + QStringLiteral("#") + QString::number(id_); }
  QString name() const { return name_; }
  QString mode;

 private:
  QString name_;
  Script script_;
  int id_ = 0;
};

class CmdManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    // Numbering restarts at 1, so tests can name objects by the order in which they are created.
    g_nextId = 0;
    ctx().frmMain = &main_;
    ctx().VertView = &view_;
  }
  void TearDown() override {
    int n = 0;
    const CmdTableRow* rows = Cmd_TableRows(&n);
    // Scripts may capture locals of the test body by reference, so no factory may stay registered
    // after the test.
    for (int i = 0; i < n; ++i) Cmd_RegisterClass(QString::fromLatin1(rows[i].className), {});
  }
  // Registers a scripted class under the table's class name of a code.
  void define(short code, Script script = {}) {
    // The code must have a row; the pointer is used unchecked and is null for a code without one.
    const QString name = QString::fromLatin1(Cmd_GetTableRow(code)->className);
    // Each object gets its own copy of the script, but whatever the script captured by reference
    // is shared between them, such as a click counter.
    Cmd_RegisterClass(name, [name, script] { return std::make_shared<ScriptedCmd>(name, script); });
  }
  // Execute answers false, so the command stays active; with no handler given, its first event
  // ends it.
  static Script waiting(std::function<bool(short)> onEvent = {}) {
    Script s;
    s.onEvent = std::move(onEvent);
    return s;
  }
  static QString topName() {
    // With an empty stack the cast gives null and the name comes back empty, so a comparison fails
    // instead of crashing.
    auto c = std::dynamic_pointer_cast<ScriptedCmd>(Cmd_GetTopCommand());
    return c ? c->name() : QString();
  }
  static QStringList logOf(const QString& prefix) {
    QStringList out;
    for (const QString& l : g_log)
      if (l.startsWith(prefix)) out << l;
    return out;
  }

  ScopedProgramContext scope_;
  test::FakeMainWindow main_;
  test::FakeVertView view_;
};

TEST_F(CmdManagerTest, FactoryGivesEachCodeItsClassAndFlags) {
  int n = 0;
  const CmdTableRow* rows = Cmd_TableRows(&n);
  for (int i = 0; i < n; ++i) {
    const QString name = QString::fromLatin1(rows[i].className);
    // Every class in the table gets a factory, so a null result in the loops below cannot come
    // from a class left unregistered.
    Cmd_RegisterClass(name, [name] { return std::make_shared<ScriptedCmd>(name, Script{}); });
  }
  struct {
    short code;
    const char* cls;
    bool interrupts, restarts;
  } expected[] = {
      {1, "clsCmdNew", false, false},           {4, "clsCmdModeChange", true, false},
      {6, "clscmdPrintOut", false, false},      {8, "clsCmdFileDelete", false, true},
      {12, "clsCmdRoomDataSetIn", false, false}, {15, "clsCmdRoomDataEdit", true, true},
      {17, "clsCmdRoomDelete", false, true},    {22, "clsCmdGatherView", true, true},
      {29, "clsCmdFitsAddPlane", false, true},  {37, "clsCmdStringAdd", false, false},
      {38, "clsCmdStringEdit", false, false},   {39, "clsCmdStringDel", false, true},
      {46, "clsCmdZoomIn", true, false},        {50, "clsCmdZoomFit", false, true},
      {51, "clsCmdZoomOut", true, false},       {58, "clsCmdApertureAdd", false, true},
      {67, "clsCmdFileClipboardPaste", false, false},
  };
  // These flags are written out by hand; the loop after this one compares with the table itself,
  // so it alone would not notice a wrong row.
  for (const auto& e : expected) {
    auto cmd = std::dynamic_pointer_cast<ScriptedCmd>(Cmd_CreateCommand(e.code));
    ASSERT_TRUE(cmd) << e.code;
    EXPECT_EQ(cmd->name(), QString::fromLatin1(e.cls)) << e.code;
    EXPECT_EQ(cmd->bInterrupt, e.interrupts) << e.code;
    EXPECT_EQ(cmd->bContinue, e.restarts) << e.code;
  }
  // Every code from 1 to 67 with a row gets its row's flags.
  for (short code = 1; code <= 67; ++code) {
    const CmdTableRow* row = Cmd_GetTableRow(code);
    if (!row) continue;
    auto cmd = Cmd_CreateCommand(code);
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->bInterrupt, row->bInterrupt) << code;
    EXPECT_EQ(cmd->bContinue, row->bContinue) << code;
  }
  // The two classes with an extra member.
  auto mode = [](short code) {
    return std::dynamic_pointer_cast<ScriptedCmd>(Cmd_CreateCommand(code))->mode;
  };
  EXPECT_EQ(mode(44), QStringLiteral("drawing"));
  EXPECT_EQ(mode(45), QStringLiteral("master"));
  // Code 23 gets neither call, so its mode stays empty.
  EXPECT_EQ(mode(23), QString());
  EXPECT_EQ(mode(56), QStringLiteral("development"));
  EXPECT_EQ(std::dynamic_pointer_cast<ScriptedCmd>(Cmd_CreateCommand(56))->name(),
            QStringLiteral("clsCmdBeam"));
}

TEST_F(CmdManagerTest, UnregisteredCodeIsTracedAndDoesNothing) {
  define(12, waiting([](short) { return false; }));
  Cmd_Execute(12);
  ASSERT_EQ(Cmd_GetCount(), 1);
  main_.text = QStringLiteral("unchanged");

  TraceCapture trace;
  // Code 17 has a row but no factory, and it does not interrupt. Had the manager cancelled before
  // trying to create the object, the outline would have received 999 and gone.
  Cmd_Execute(17);  // no class registered yet
  EXPECT_TRUE(trace.contains({QStringLiteral("clsCmdRoomDelete"), QStringLiteral("NotFound")}));
  EXPECT_EQ(Cmd_GetCount(), 1);
  EXPECT_EQ(topName(), QStringLiteral("clsCmdRoomDataSetIn"));
  EXPECT_TRUE(logOf(QStringLiteral("clsCmdRoomDataSetIn#1 event")).isEmpty());  // not cancelled
  EXPECT_EQ(main_.text, QStringLiteral("unchanged"));
  EXPECT_FALSE(Cmd_CreateCommand(17));
}

TEST_F(CmdManagerTest, CodeWithoutRowIsTracedAndDoesNothing) {
  // The class that once took every code without a row: nothing may reach it.
  const QString fallback = QStringLiteral("clsCmdCompAreaTest");
  Cmd_RegisterClass(fallback, [fallback] { return std::make_shared<ScriptedCmd>(fallback, Script{}); });
  define(12, waiting([](short) { return false; }));
  Cmd_Execute(12);
  ASSERT_EQ(Cmd_GetCount(), 1);
  main_.text = QStringLiteral("unchanged");
  // Remembered so that the checks after the loop can tell that no object was built, not even one
  // released again at once.
  const int created = g_nextId;

  // Gaps between the rows, zero, a code past 67 and negative codes are all treated alike; code 7,
  // for example, is traced as "Cmd_Execute 7 NoRow".
  for (short code : {0, 7, 25, 28, 36, 42, 43, 49, 66, 68, -1, -3}) {
    EXPECT_EQ(Cmd_GetTableRow(code), nullptr) << code;
    TraceCapture trace;
    Cmd_Execute(code);
    EXPECT_TRUE(trace.contains({QStringLiteral("Cmd_Execute %1 NoRow").arg(code)})) << code;
    EXPECT_FALSE(Cmd_CreateCommand(code)) << code;
  }
  EXPECT_EQ(g_nextId, created);
  EXPECT_EQ(Cmd_GetCount(), 1);
  EXPECT_EQ(topName(), QStringLiteral("clsCmdRoomDataSetIn"));
  EXPECT_TRUE(logOf(QStringLiteral("clsCmdRoomDataSetIn#1 event")).isEmpty());  // not cancelled
  EXPECT_EQ(main_.text, QStringLiteral("unchanged"));
  // Nor does an item or button the table does not name.
  EXPECT_FALSE(Cmd_StartFromMenu(QStringLiteral("mnuFileExit")));
  EXPECT_FALSE(Cmd_StartFromMenu(QString()));
  EXPECT_FALSE(Cmd_StartFromButton(13));
  EXPECT_FALSE(Cmd_StartFromButton(kNoButton));
  EXPECT_EQ(g_nextId, created);
  EXPECT_EQ(Cmd_GetCount(), 1);
  // TearDown clears only the class names found in the table, so this one is removed by hand.
  Cmd_RegisterClass(fallback, {});
}

TEST_F(CmdManagerTest, EleventhCommandIsRefused) {
  define(46, waiting());  // interrupting, waits for its clicks
  // Code 46 interrupts, so each start is stacked over the last instead of cancelling it, which
  // fills all ten places.
  for (int i = 0; i < 10; ++i) Cmd_Execute(46);
  ASSERT_EQ(Cmd_GetCount(), 10);
  const int created = g_nextId;
  Cmd_Execute(46);
  // Code 12 would normally cancel everything and then find room. The count stays at 10, so the
  // limit is checked before the cancelling.
  Cmd_Execute(12);
  EXPECT_EQ(Cmd_GetCount(), 10);
  EXPECT_EQ(g_nextId, created);  // not even created
}

TEST_F(CmdManagerTest, InterruptingCommandStacksOverTheOutline) {
  define(12, waiting([](short evt) { return evt == kEvtCancel; }));  // outline entry
  int zoomClicks = 0;
  // The counter is captured by reference and outlives the command; the second click makes it 2 and
  // ends the zoom.
  define(46, waiting([&](short) { return ++zoomClicks == 2; }));     // zoom in: two clicks
  // Button events reach a command only while this switch is on.
  Cmd_SetMouseEvent(1);
  Cmd_Execute(12);
  Cmd_Execute(46);
  ASSERT_EQ(Cmd_GetCount(), 2);
  EXPECT_EQ(topName(), QStringLiteral("clsCmdZoomIn"));

  Cmd_OnButtonDown(1, 0, 0);
  Cmd_OnButtonDown(1, 100, 50);
  // The idle prompt is written when the zoom ends although the outline is still on the stack.
  EXPECT_EQ(main_.text, kIdlePromptEnded);
  ASSERT_EQ(Cmd_GetCount(), 1);
  EXPECT_EQ(topName(), QStringLiteral("clsCmdRoomDataSetIn"));
  EXPECT_TRUE(logOf(QStringLiteral("clsCmdRoomDataSetIn#1 event")).isEmpty());

  // With the zoom gone, the next click goes to the outline again, and it is the first event the
  // outline has seen.
  Cmd_OnButtonDown(1, 7, 8);
  EXPECT_EQ(logOf(QStringLiteral("clsCmdRoomDataSetIn#1 event")),
            QStringList{QStringLiteral("clsCmdRoomDataSetIn#1 event 1 1 7 8")});
}

TEST_F(CmdManagerTest, NonInterruptingCommandCancelsTheOutlineFirst) {
  define(12, waiting([](short evt) { return evt == kEvtCancel; }));
  // This handler refuses to end even on cancel, yet the command must be gone once the fit has
  // started.
  define(46, waiting([](short) { return false; }));
  Script fit;
  fit.finishAtOnce = true;
  define(50, fit);  // zoom fit
  Cmd_Execute(12);
  Cmd_Execute(46);
  // Drops the entries of the two starts, so that only what code 50 causes is checked.
  g_log.clear();
  Cmd_Execute(50);
  EXPECT_EQ(Cmd_GetCount(), 0);
  // Bottom first, both cancelled before the fit's Execute.
  EXPECT_EQ(g_log.filter(QStringLiteral(" event ")),
            (QStringList{QStringLiteral("clsCmdRoomDataSetIn#1 event 999 0 0 0"),
                         QStringLiteral("clsCmdZoomIn#2 event 999 0 0 0")}));
  // indexOf gives -1 for a missing entry, which would also pass as smaller; the comparison above
  // has already shown that the cancel entry exists.
  EXPECT_LT(g_log.indexOf(QStringLiteral("clsCmdZoomIn#2 event 999 0 0 0")),
            g_log.indexOf(QStringLiteral("clsCmdZoomFit#3 Execute")));
  // A command that finishes at once and leaves the stack empty brings back the start prompt, not
  // the one shown after an event has ended a command.
  EXPECT_EQ(main_.text, kIdlePromptStart);
  EXPECT_GE(view_.enabled, 1);
}

TEST_F(CmdManagerTest, ContinuingCommandRestartsUnlessCancelled) {
  define(17, waiting([](short) { return true; }));  // room delete: ends on any event
  Cmd_Execute(17);
  ASSERT_EQ(Cmd_GetCount(), 1);
  Cmd_EventAction(kEvtButtonDown, QString(), 0, 0, 1, 5, 5);
  // The count is 1 before and after the event, so only the log can show that object 1 was replaced
  // by object 2.
  ASSERT_EQ(Cmd_GetCount(), 1);
  EXPECT_EQ(Cmd_GetTopCode(), 17);
  EXPECT_TRUE(g_log.contains(QStringLiteral("clsCmdRoomDelete#1 released")));
  EXPECT_TRUE(g_log.contains(QStringLiteral("clsCmdRoomDelete#2 Execute")));  // a new object

  // The handler answers true here as well; what prevents the restart is that the event was a
  // cancel.
  EXPECT_TRUE(Cmd_Cancel());  // Esc
  EXPECT_EQ(Cmd_GetCount(), 0);
  EXPECT_FALSE(g_log.contains(QStringLiteral("clsCmdRoomDelete#3 new")));
  EXPECT_EQ(main_.text, kIdlePromptEnded);
  EXPECT_GE(view_.focused, 1);
}

TEST_F(CmdManagerTest, IdlePromptComesAfterTheEndedCommandIsReleased) {
  Script s = waiting([](short) { return true; });
  // Written from the destructor. If the manager set its idle prompt before letting the object go,
  // this text would be the one left showing.
  s.onRelease = [] { Cmd_SetMessage(kIdlePromptStart); };  // a command's own last words
  define(15, s);
  Cmd_Execute(15);
  ASSERT_EQ(Cmd_GetCount(), 1);
  Cmd_Cancel();
  EXPECT_EQ(Cmd_GetCount(), 0);
  EXPECT_EQ(main_.text, kIdlePromptEnded);
}

TEST_F(CmdManagerTest, CommandDecidesWhetherCancelEndsIt) {
  define(12, waiting([](short) { return false; }));  // never ends by itself
  Cmd_Execute(12);
  // True says that a command was there to receive the cancel, not that it ended.
  EXPECT_TRUE(Cmd_Cancel());
  EXPECT_EQ(Cmd_GetCount(), 1);
  Cmd_CancelAll();  // ends it whatever it answers
  EXPECT_EQ(Cmd_GetCount(), 0);
  EXPECT_TRUE(g_log.contains(QStringLiteral("clsCmdRoomDataSetIn#1 released")));
}

TEST_F(CmdManagerTest, NothingActive) {
  // With nothing on the stack both calls answer false and no handler runs.
  EXPECT_FALSE(Cmd_Cancel());
  EXPECT_FALSE(Cmd_EventAction(kEvtKey, QStringLiteral("\r"), 0, 0, 0, 0, 0));
  EXPECT_FALSE(Cmd_IsActive());
  Cmd_CancelAll();
  EXPECT_EQ(Cmd_GetCount(), 0);
  EXPECT_TRUE(g_log.isEmpty());
}

TEST_F(CmdManagerTest, SavedPromptsFollowTheSlotOnTop) {
  define(12, waiting([](short evt) {
    if (evt == kEvtKey) Cmd_SetMessage(QStringLiteral("始点を指定して下さい。"));
    return evt == kEvtCancel;
  }));
  Script zoom = waiting([](short) {
    Cmd_SetMessage(QStringLiteral("拡大する範囲の終点を指定して下さい。"));
    return false;
  });
  // Execute runs before the command is pushed, so this prompt is saved in the slot of the command
  // below.
  zoom.onExecute = [] { Cmd_SetMessage(QStringLiteral("拡大する範囲の始点を指定して下さい。")); };
  define(46, zoom);
  Script undo;
  undo.finishAtOnce = true;
  define(51, undo);  // any interrupting command that finishes at once

  Cmd_Execute(12);
  Cmd_EventAction(kEvtKey, QStringLiteral("\r"), 0, 0, 0, 0, 0);
  EXPECT_EQ(Cmd_GetSavedPrompt(0), QStringLiteral("始点を指定して下さい。"));

  // The zoom's first prompt is written while it is not yet on the stack.
  Cmd_Execute(46);
  // The zoom's first prompt has replaced the outline's in slot 0, and slot 1 stays empty until the
  // zoom writes again from its own place on the stack.
  EXPECT_EQ(Cmd_GetSavedPrompt(0), QStringLiteral("拡大する範囲の始点を指定して下さい。"));
  EXPECT_EQ(Cmd_GetSavedPrompt(1), QString());
  Cmd_EventAction(kEvtButtonDown, QString(), 0, 0, 1, 0, 0);
  EXPECT_EQ(Cmd_GetSavedPrompt(1), QStringLiteral("拡大する範囲の終点を指定して下さい。"));

  // A command that finishes at once shows the saved prompt of the top again.
  main_.text.clear();
  // The text was cleared above, so the prompt can only come from slot 1, written back when code 51
  // finishes without being pushed.
  Cmd_Execute(51);
  EXPECT_EQ(main_.text, QStringLiteral("拡大する範囲の終点を指定して下さい。"));
  EXPECT_EQ(Cmd_GetCount(), 2);
  EXPECT_EQ(view_.enabled, 0);  // the views are enabled only when none is left
}

TEST_F(CmdManagerTest, MouseSwitchHoldsButtonEventsBack) {
  define(12, waiting([](short) { return false; }));
  Cmd_Execute(12);
  // The switch is off in a fresh context, so the click is refused even though a command is
  // waiting.
  EXPECT_FALSE(Cmd_OnButtonDown(1, 1, 2));
  EXPECT_FALSE(Cmd_OnButtonUp(1, 1, 2));
  EXPECT_TRUE(logOf(QStringLiteral("clsCmdRoomDataSetIn#1 event")).isEmpty());
  EXPECT_TRUE(Cmd_SetMouseEvent(1));
  EXPECT_TRUE(Cmd_OnButtonDown(2, 1.5, -2));
  EXPECT_TRUE(Cmd_OnButtonUp(2, 3, 4));
  // Event 1 is the press and event 2 the release, both with button 2; fractions and negative
  // coordinates arrive unchanged.
  EXPECT_EQ(logOf(QStringLiteral("clsCmdRoomDataSetIn#1 event")),
            (QStringList{QStringLiteral("clsCmdRoomDataSetIn#1 event 1 2 1.5 -2"),
                         QStringLiteral("clsCmdRoomDataSetIn#1 event 2 2 3 4")}));
}

TEST_F(CmdManagerTest, LeftClickMovesTheAngleBasePointUnlessHeld) {
  define(12, waiting([](short) { return false; }));
  Cmd_Execute(12);
  // Sent directly through Cmd_EventAction, so the mouse switch does not need to be on.
  Cmd_EventAction(kEvtButtonDown, QString(), 0, 0, 1, 10, 20);
  EXPECT_EQ(ctx().cmd.dBaseX, 10);
  EXPECT_EQ(ctx().cmd.dBaseY, 20);
  Cmd_EventAction(kEvtButtonDown, QString(), 0, 0, 2, 30, 40);  // right button
  EXPECT_EQ(ctx().cmd.dBaseX, 10);
  // While held, even a left click leaves the base point at 10, 20.
  Cmd_AngleHoldOn();
  Cmd_EventAction(kEvtButtonDown, QString(), 0, 0, 1, 50, 60);
  EXPECT_EQ(ctx().cmd.dBaseX, 10);
  Cmd_AngleHoldOff();
}

// --- Re-entry: dialogs that run the manager while a handler runs ----------

TEST_F(CmdManagerTest, CancelAllFromInsideAHandler) {
  // Only the key event cancels everything, so a cancel event that arrives while this handler is
  // still running cannot start the same thing again.
  define(17, waiting([](short evt) {
    if (evt == kEvtKey) Cmd_CancelAll();  // a dialog cancels everything
    return true;                          // and the handler then ends normally
  }));
  Cmd_Execute(17);
  // The answer is still true although the command was taken off the stack during its own call.
  EXPECT_TRUE(Cmd_EventAction(kEvtKey, QStringLiteral("ok"), 0, 0, 0, 0, 0));
  EXPECT_EQ(Cmd_GetCount(), 0);
  // Cancelled, so not restarted although it continues; released once, after its call.
  EXPECT_FALSE(g_log.contains(QStringLiteral("clsCmdRoomDelete#2 new")));
  EXPECT_EQ(g_log.filter(QStringLiteral("clsCmdRoomDelete#1 released")).size(), 1);
  // The object has to live until its handler returns. Being released as the last entry shows that
  // it was kept alive for the rest of the call.
  EXPECT_EQ(g_log.last(), QStringLiteral("clsCmdRoomDelete#1 released"));
}

TEST_F(CmdManagerTest, HandlerEndsAfterADialogStartedAnotherCommand) {
  define(12, waiting([](short) { return false; }));  // bottom, waits
  // When this handler answers true, its command is no longer on top: the stack has grown from 12,
  // 4 to 12, 4, 46. The manager must remove the command that ran, not the top one, which leaves
  // 12, 46.
  define(4, waiting([](short evt) {                  // mode change, interrupting
    if (evt == kEvtKey) Cmd_Execute(46);             // its dialog starts a zoom
    return evt == kEvtKey;
  }));
  define(46, waiting([](short) { return false; }));
  Cmd_Execute(12);
  Cmd_Execute(4);
  ASSERT_EQ(Cmd_GetCount(), 2);
  Cmd_EventAction(kEvtKey, QStringLiteral("d"), 0, 0, 0, 0, 0);
  // The mode change left; the zoom it started stays on top, the outline below.
  ASSERT_EQ(Cmd_GetCount(), 2);
  EXPECT_EQ(topName(), QStringLiteral("clsCmdZoomIn"));
  // The code has to move down with its command when the entry below it is taken out.
  EXPECT_EQ(Cmd_GetTopCode(), 46);
  EXPECT_TRUE(g_log.contains(QStringLiteral("clsCmdModeChange#2 released")));
  Cmd_CancelAll();
  EXPECT_EQ(Cmd_GetCount(), 0);
}

TEST_F(CmdManagerTest, NonInterruptingStartFromInsideAHandler) {
  define(17, waiting([](short evt) {
    // The running command is number 1 and the outline becomes number 2. When the handler then
    // answers true, the manager must neither end the outline in its place nor restart code 17,
    // which would be number 3.
    if (evt == kEvtKey) Cmd_Execute(12);  // cancels everything, this command too
    return true;
  }));
  define(12, waiting([](short) { return false; }));
  Cmd_Execute(17);
  Cmd_EventAction(kEvtKey, QStringLiteral("x"), 0, 0, 0, 0, 0);
  ASSERT_EQ(Cmd_GetCount(), 1);
  EXPECT_EQ(topName(), QStringLiteral("clsCmdRoomDataSetIn"));
  EXPECT_TRUE(g_log.contains(QStringLiteral("clsCmdRoomDelete#1 event 999 0 0 0")));
  EXPECT_FALSE(g_log.contains(QStringLiteral("clsCmdRoomDelete#3 new")));  // not restarted
}

TEST_F(CmdManagerTest, NestedEventEndsTheCommandFirst) {
  int depth = 0;
  define(12, waiting([&](short evt) {
    // The counter rises on key events only. The outer call sees 0 and sends the nested event; the
    // nested call sees 1, sends nothing and ends the command.
    if (evt == kEvtKey && depth++ == 0)  // a tool window passes a choice back
      Cmd_EventAction(kEvtKey, QStringLiteral("a"), 0, 0, 1, 0, 0);
    return evt == kEvtKey;
  }));
  Cmd_Execute(12);
  // The outer handler also answers true, for a command that is already gone; it must not be ended
  // or released a second time.
  EXPECT_TRUE(Cmd_EventAction(kEvtKey, QStringLiteral("d"), 0, 0, 1, 0, 0));
  EXPECT_EQ(Cmd_GetCount(), 0);
  EXPECT_EQ(g_log.filter(QStringLiteral("released")).size(), 1);
}

TEST_F(CmdManagerTest, CancelAllInsideExecuteStillPushesTheNewCommand) {
  define(12, waiting([](short) { return false; }));
  Script starter = waiting([](short) { return false; });
  // Runs while the new command is not yet on the stack, so CancelAll reaches only the outline, and
  // the zoom is pushed afterwards onto an empty stack.
  starter.onExecute = [] { Cmd_CancelAll(); };
  define(46, starter);
  Cmd_Execute(12);
  Cmd_Execute(46);
  ASSERT_EQ(Cmd_GetCount(), 1);
  EXPECT_EQ(topName(), QStringLiteral("clsCmdZoomIn"));
}

TEST_F(CmdManagerTest, CancelHandlerMayStartACommand) {
  define(12, waiting([](short evt) {
    // Starts an interrupting command in the middle of CancelAll, so the stack grows while it is
    // being emptied.
    if (evt == kEvtCancel) Cmd_Execute(46);
    return true;
  }));
  define(46, waiting([](short) { return false; }));
  Cmd_Execute(12);
  Cmd_CancelAll();
  // The command started while cancelling is not dropped without its 999.
  ASSERT_EQ(Cmd_GetCount(), 1);
  EXPECT_EQ(topName(), QStringLiteral("clsCmdZoomIn"));
}

}  // namespace
}  // namespace qdmx
