// Keys, wheel, typed entry and Shift steps turning into events and view changes.
#include <gtest/gtest.h>

#include "support/fake_windows.h"

#include <QDir>
#include <QTemporaryDir>

#include "cad/view/cad_control.h"
#include "platform/ini_file.h"
#include "support/qt_print.h"
#include "core/cmd_keys.h"
#include "core/cmd_manager.h"
#include "core/program_context.h"

namespace qdmx {
namespace {



// Sends key presses, key-down codes and wheel deltas to the command manager and checks the events
// a recording command receives, the typed-entry buffer, the prompt and the plan's view. The
// fixture hands its windows to the program context and registers Recorder for code 12, so a test
// that expects events calls start() first. Characters pass through Cmd_OnKeyPress, which collects
// them, and then Cmd_PlanKeyPress, which makes Enter a number or a plain key event. The log
// belongs to the fixture, so it can still be read after the command has ended.
struct Event {
  short id;
  QString text;
  double value;
};

class Recorder : public clsCmd {
 public:
  explicit Recorder(std::vector<Event>* log) : log_(log) {}
  bool Execute(VertViewIf*) override {
    // This prompt is the base the typed entry is appended to, so the tests compare the main
    // window's text with it plus the entry.
    Cmd_SetMessage(QStringLiteral("始点を指定して下さい。"));
    return false;
  }
  bool Eventaction(VertViewIf*, short nEvtID, const QString& cValue, double dValue, int, short,
                   double, double) override {
    log_->push_back({nEvtID, cValue, dValue});
    // Ends on the cancel event alone, so one object can take several entries in a test.
    return nEvtID == kEvtCancel;
  }

 private:
  // Not owned; points at the fixture's events_.
  std::vector<Event>* log_;
};

class CmdKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx().CBView = &plan_;
    ctx().CB = &elev_;
    ctx().frmMain = &main_;
    ctx().VertView = &window_;
    Cmd_RegisterClass(QStringLiteral("clsCmdRoomDataSetIn"),
                      [this] { return std::make_shared<Recorder>(&events_); });
  }
  // The factory captures this, so it must not stay registered once the fixture is gone.
  void TearDown() override { Cmd_RegisterClass(QStringLiteral("clsCmdRoomDataSetIn"), {}); }
  void start() {
    Cmd_Execute(12);
    // A failed ASSERT here returns from start() only; the calling test goes on.
    ASSERT_EQ(Cmd_GetCount(), 1);
  }
  // Each character takes both steps in this order: collected first, then offered to the plan's key
  // handler.
  void type(const QString& keys) {
    for (QChar c : keys) {
      Cmd_OnKeyPress(static_cast<short>(c.unicode()));
      Cmd_PlanKeyPress(static_cast<short>(c.unicode()), true);
    }
  }
  // Enter goes straight to the plan handler without passing through Cmd_OnKeyPress.
  void enter() { Cmd_PlanKeyPress(kVkReturn, true); }

  // Declared first, so it is built before the windows and destroyed after them.
  ScopedProgramContext scope_;
  cad::CadControl plan_;
  cad::CadControl elev_;
  test::FakeMainWindow main_;
  test::FakeVertView window_;
  std::vector<Event> events_;
};

TEST_F(CmdKeysTest, TypedNumberIsSentAsEventFour) {
  start();
  // The letter A opens the entry and the rest is the number, so A2400 arrives as 2400.
  type(QStringLiteral("A2400"));
  EXPECT_EQ(main_.text, QStringLiteral("始点を指定して下さい。A2400"));
  enter();
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].id, kEvtNumber);
  EXPECT_EQ(events_[0].value, 2400);
  // The text still carries the Enter character; the number travels in the value alone.
  EXPECT_EQ(events_[0].text, QStringLiteral("\r"));
  EXPECT_EQ(Cmd_GetKeyBuffer(), QString());
  EXPECT_EQ(main_.text, QStringLiteral("始点を指定して下さい。"));
}

TEST_F(CmdKeysTest, WithoutTheLetterANoNumberIsMade) {
  start();
  // Without the leading A the digits are not collected, so Enter finds an empty buffer and comes
  // through as a plain key.
  type(QStringLiteral("1500"));
  EXPECT_EQ(Cmd_GetKeyBuffer(), QString());
  EXPECT_EQ(main_.text, QStringLiteral("始点を指定して下さい。"));
  enter();
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].id, kEvtKey);
  EXPECT_EQ(events_[0].text, QStringLiteral("\r"));
}

// Zero and negative numbers are numbers too (a typed angle of -90 or 0).
TEST_F(CmdKeysTest, ZeroNegativeAndFractionalNumbersAreSentAsEventFour) {
  start();
  const struct {
    const char* entry;
    double value;
  } cases[] = {{"A0", 0}, {"A-90", -90}, {"A-0.5", -0.5}, {"A12.5", 12.5}, {"a7", 7}};
  // All entries go to one command. That works because each accepted number empties the buffer; a7
  // shows that the lower-case letter opens an entry too.
  for (const auto& c : cases) {
    events_.clear();
    type(QString::fromLatin1(c.entry));
    enter();
    ASSERT_EQ(events_.size(), 1u) << c.entry;
    EXPECT_EQ(events_[0].id, kEvtNumber) << c.entry;
    EXPECT_EQ(events_[0].value, c.value) << c.entry;
    EXPECT_EQ(Cmd_GetKeyBuffer(), QString()) << c.entry;
  }
}

TEST_F(CmdKeysTest, NonNumericEntryIsAPlainEnter) {
  start();
  // A trailing letter, no digits, a lone sign and a minus in the middle each stop the entry from
  // being a number.
  for (const char* entry : {"A12b", "A", "A-", "A1-2"}) {
    events_.clear();
    type(QString::fromLatin1(entry));
    enter();
    ASSERT_EQ(events_.size(), 1u) << entry;
    EXPECT_EQ(events_[0].id, kEvtKey) << entry;
    EXPECT_EQ(Cmd_GetKeyBuffer(), QString::fromLatin1(entry)) << entry;  // left as it was
    // A refused entry stays in the buffer, so it is cleared before the next round. Esc sent as a
    // key press leaves the command active, which is why the next entry still gets its event.
    Cmd_OnKeyPress(kVkEscape);
  }
}

TEST_F(CmdKeysTest, BackspaceEscAndTheLettersXY) {
  start();
  type(QStringLiteral("A"));
  Cmd_OnKeyPress(kVkBack);
  EXPECT_EQ(Cmd_GetKeyBuffer(), QString());
  EXPECT_EQ(main_.text, QStringLiteral("始点を指定して下さい。"));

  // The letters x and y are dropped from an entry, so A1x2y collects A12, while another letter
  // such as the b in A12b is kept.
  type(QStringLiteral("A1x2y"));
  EXPECT_EQ(Cmd_GetKeyBuffer(), QStringLiteral("A12"));
  Cmd_OnKeyPress(kVkEscape);
  EXPECT_EQ(Cmd_GetKeyBuffer(), QString());
  EXPECT_EQ(Cmd_GetKeySavedPrompt(), QString());
  EXPECT_EQ(main_.text, QStringLiteral("始点を指定して下さい。A12"));  // left showing
}

TEST_F(CmdKeysTest, IdleTypingCollectsNothing) {
  Cmd_OnKeyPress('A');
  EXPECT_EQ(Cmd_GetKeyBuffer(), QString());
  enter();  // no command: dropped
  EXPECT_TRUE(events_.empty());
}

TEST_F(CmdKeysTest, ElevationEnterIsAlwaysPlain) {
  start();
  Cmd_OnKeyPress('A');
  Cmd_OnKeyPress('5');
  // On the plan, A5 and Enter would send the number 5; the elevation handler sends a plain key and
  // leaves the buffer alone.
  Cmd_ElevKeyPress(kVkReturn);
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].id, kEvtKey);
  EXPECT_EQ(Cmd_GetKeyBuffer(), QStringLiteral("A5"));
}

TEST_F(CmdKeysTest, FunctionKeysAndEsc) {
  start();
  Cmd_OnKeyDown(&plan_, kVkF8, 0);
  Cmd_OnKeyDown(&plan_, kVkF9, 0);
  Cmd_OnKeyDown(&plan_, kVkF10, 0);
  ASSERT_EQ(events_.size(), 3u);
  EXPECT_EQ(events_[0].id, kEvtStepBack);
  // F9 and F10 deliver x and y as event text, the two letters that typed entry leaves out.
  EXPECT_EQ(events_[1].text, QStringLiteral("x"));
  EXPECT_EQ(events_[2].text, QStringLiteral("y"));

  plan_.SetFixedPoint(1, 0, 0);
  // Gives Esc a rubber band to remove, so the check for kind 0 below means something.
  plan_.SetRubber(1);
  Cmd_OnKeyDown(&plan_, kVkEscape, 0);
  EXPECT_EQ(events_.back().id, kEvtCancel);
  EXPECT_EQ(Cmd_GetCount(), 0);
  EXPECT_EQ(plan_.rubberKind(), 0);
}

TEST_F(CmdKeysTest, ZoomAndPanKeys) {
  ASSERT_TRUE(plan_.SetViewArea(0, 0, 1200, 600));
  double x1, y1, x2, y2;
  // Later checks measure from the area read back, not from the one asked for, so they hold even if
  // the control adjusts it.
  ASSERT_TRUE(plan_.GetViewArea(x1, y1, x2, y2));
  const double w = x2 - x1, h = y2 - y1, cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;

  Cmd_OnKeyDown(&plan_, kVkPrior, 0);  // in
  double a1, b1, a2, b2;
  ASSERT_TRUE(plan_.GetViewArea(a1, b1, a2, b2));
  // Zooming in divides the width by 1.2 about the same centre: a width of 1200 becomes 1000, and
  // zooming out makes it 1200 again.
  EXPECT_NEAR(a2 - a1, w / 1.2, 1e-6);
  EXPECT_NEAR((a1 + a2) / 2, cx, 1e-6);
  EXPECT_NEAR((b1 + b2) / 2, cy, 1e-6);
  Cmd_OnKeyDown(&plan_, kVkNext, 0);  // out again
  ASSERT_TRUE(plan_.GetViewArea(a1, b1, a2, b2));
  EXPECT_NEAR(a2 - a1, w, 1e-6);

  Cmd_OnKeyDown(&plan_, kVkRight, 0);
  ASSERT_TRUE(plan_.GetViewArea(a1, b1, a2, b2));
  // A pan moves the view by a tenth of its size: 120 for a width of 1200. The zoom has been undone
  // by now, so w and h apply again.
  EXPECT_NEAR(a1, x1 + w / 10, 1e-6);
  Cmd_OnKeyDown(&plan_, kVkLeft, 0);
  Cmd_OnKeyDown(&plan_, kVkUp, 0);
  ASSERT_TRUE(plan_.GetViewArea(a1, b1, a2, b2));
  EXPECT_NEAR(a1, x1, 1e-6);
  EXPECT_NEAR(b1, y1 + h / 10, 1e-6);
  Cmd_OnKeyDown(&plan_, kVkDown, 0);
  ASSERT_TRUE(plan_.GetViewArea(a1, b1, a2, b2));
  EXPECT_NEAR(b1, y1, 1e-6);
}

TEST_F(CmdKeysTest, WheelDirectionFromSystemIni) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A null result means the variable was not set, which differs from set but empty; the end of the
  // test uses this to restore it.
  const QByteArray old = qgetenv("QDMX_PROGRAM_DIR");
  qputenv("QDMX_PROGRAM_DIR", QFile::encodeName(dir.path()));
  const QString ini = QDir(dir.path()).filePath(QStringLiteral("System.Ini"));

  EXPECT_EQ(Cmd_WheelKey(120), kVkPrior);  // no file: away from the user zooms in
  EXPECT_EQ(Cmd_WheelKey(-120), kVkNext);
  ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("Wheel"), QStringLiteral("UPDOWN"),
                                        QStringLiteral("1"), ini));
  // The answer changes as soon as the file does, so the setting must be looked up on each call and
  // not kept from the first.
  EXPECT_EQ(Cmd_WheelKey(120), kVkNext);
  EXPECT_EQ(Cmd_WheelKey(-120), kVkPrior);
  ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("Wheel"), QStringLiteral("UPDOWN"),
                                        QStringLiteral("0"), ini));
  EXPECT_EQ(Cmd_WheelKey(1), kVkPrior);
  // A delta of 0 counts with the negative ones, while 1 is already enough for the other direction.
  EXPECT_EQ(Cmd_WheelKey(0), kVkNext);

  if (old.isNull())
    qunsetenv("QDMX_PROGRAM_DIR");
  else
    qputenv("QDMX_PROGRAM_DIR", old);
}

TEST_F(CmdKeysTest, ShiftStepsThroughNinetyFortyFiveAndOff) {
  // Permits the constraint; without this the steps below would leave the view alone, as the last
  // part shows.
  Cmd_AngleOn();
  Cmd_SetBasePoint(5, 6);
  double bx, by, start, step;
  Cmd_ChangeAngleMode();
  ASSERT_TRUE(plan_.GetAngleMode());
  ASSERT_TRUE(plan_.GetAngleInfo(bx, by, start, step));
  // The cycle is 90, 45, then off, with the step counter back at 0.
  EXPECT_EQ(step, 90);
  EXPECT_EQ(bx, 5);
  Cmd_ChangeAngleMode();
  ASSERT_TRUE(plan_.GetAngleInfo(bx, by, start, step));
  EXPECT_EQ(step, 45);
  Cmd_ChangeAngleMode();
  EXPECT_FALSE(plan_.GetAngleMode());
  EXPECT_EQ(ctx().cmd.nAngleStep, 0);

  // Forbidden by the command: the step changes, the view does not.
  Cmd_AngleOff();
  Cmd_ChangeAngleMode();
  EXPECT_EQ(ctx().cmd.nAngleStep, 1);
  EXPECT_FALSE(plan_.GetAngleMode());
}

}  // namespace
}  // namespace qdmx
