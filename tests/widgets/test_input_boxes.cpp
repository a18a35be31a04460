/*
 * Drives TextBox and NumberBox with synthetic key, input-method, mouse and focus events and checks
 * the text, values and beeps that result. The table tests build a fresh box per case, configure
 * it, send the input and compare; the focus tests put two boxes in one Window, so that entering
 * one means leaving the other. Beeps are counted by a test::ScriptedUi, which has to exist before
 * the input is sent. The last test leaves the typing to a queued dialog script that runs inside
 * ShowModal().
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "support/scripted_ui.h"
#include "typing.h"
#include "widgets/number_box.h"
#include "widgets/text_box.h"

using namespace qdmx;
using test::commitText;
using test::typeKeys;

namespace {

// A shown, active window so focus changes happen as for a user.
struct Window {
  QWidget w;
  // Needs w declared above it, because the layout is built on its address. The layout and the
  // added widgets belong to w and are deleted with it.
  QVBoxLayout* lay = new QVBoxLayout(&w);
  // Returns the argument with its own type, so a caller can create, add and keep a TextBox* in one
  // expression.
  template <class W>
  W* add(W* widget) {
    lay->addWidget(widget);
    return widget;
  }
  void show() {
    w.show();
    w.activateWindow();
    // Activation arrives through the event queue; without this pass a following setFocus() could
    // find the window still inactive and the boxes would get no focus events.
    QApplication::processEvents();
  }
};

}  // namespace

// With limit 5, "ab" leaves three bytes: あ makes 4 and fits, い would make 6 and is dropped with
// the rest. "abcd" leaves one byte: ｱ goes in at the cursor, あ is dropped, and "bcd" behind it
// stays.
TEST(TextBox, ByteLimitCountsCp932AndCutsWhatWasJustTyped) {
  struct Case {
    int limit;
    QString before;
    int cursor;
    QString typed;
    QString after;
  } cases[] = {
      {20, "あいうえおかきくけこ", 10, "さ", "あいうえおかきくけこ"},  // 20 bytes full
      {5, "ab", 2, "あいう", "abあ"},
      {5, "abcd", 1, "ｱあ", "aｱbcd"},         // half-width kana is one byte; earlier text survives
      {6, "ab", 2, "𠮷x", "ab𠮷x"},          // a pair outside CP932 counts two, never split
      {3, "ab", 2, "𠮷", "ab"},
      {0, "", 0, "無制限の長い名前無制限の長い名前", "無制限の長い名前無制限の長い名前"},
  };
  for (const Case& c : cases) {
    TextBox box;
    box.setText(c.before);
    box.setMaxBytes(c.limit);
    // Set after the text, because setText() moves the cursor to the end and the half-width case
    // must insert in the middle.
    box.setCursorPosition(c.cursor);
    commitText(&box, c.typed);
    EXPECT_EQ(box.text(), c.after) << c.limit << " " << c.typed.toStdString();
    // Limit 0 means unlimited, so there is no bound to compare with.
    if (c.limit) {
      EXPECT_LE(box.byteLength(), c.limit);
    }
  }

  TextBox box;
  box.setMaxBytes(20);
  typeKeys(&box, "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(box.text(), "abcdefghijklmnopqrst");
  box.setText("十一文字の全角の部屋名");  // the program's own text obeys the limit too
  EXPECT_EQ(box.text(), "十一文字の全角の部屋");
  // Lowering the limit cuts text already in the box: 4 bytes hold two full-width characters.
  box.setMaxBytes(4);
  EXPECT_EQ(box.text(), "十一");
}

TEST(TextBox, RefusesTabsLineBreaksAndCharactersCp932Lacks) {
  TextBox box;
  box.insert("a\tb");
  EXPECT_EQ(box.text(), "a\tb");  // only where asked
  box.clear();
  box.setRefuseTabAndLineBreaks(true);
  box.insert("a\tb\r\nc");
  EXPECT_EQ(box.text(), "abc");

  test::ScriptedUi ui;
  TextBox jis;
  jis.setCp932Only(true);
  commitText(&jis, QString::fromUtf8("1〜2①㎡"));
  EXPECT_EQ(ui.beepCount(), 0) << "mapped and CP932 characters are taken as they are";
  jis.clear();
  // The wave dash U+301C comes out as U+FF5E, its CP932 counterpart, without a beep. The emoji is
  // two UTF-16 units but one refused character, hence one beep, and its neighbours are kept.
  commitText(&jis, QString::fromUtf8("1〜2①😀㎡"));
  EXPECT_EQ(jis.text(), QString::fromUtf8("1～2①㎡"));
  EXPECT_EQ(ui.beepCount(), 1) << "the refused character beeps";
  typeKeys(&jis, QString::fromUtf8("ʬ"));
  EXPECT_EQ(jis.text(), QString::fromUtf8("1～2①㎡"));
  // The count runs on: one beep from the commit above, one from this key.
  EXPECT_EQ(ui.beepCount(), 2);
}

TEST(TextBox, WholeTextIsSelectedWhenTheFocusArrives) {
  Window win;
  auto* other = win.add(new TextBox("txtOther"));
  auto* box = win.add(new TextBox("txtName"));
  box->setText("居間");
  win.show();
  other->setFocus(Qt::OtherFocusReason);
  box->setFocus(Qt::OtherFocusReason);
  EXPECT_EQ(box->selectedText(), "居間");

  other->setFocus(Qt::OtherFocusReason);
  // The focus arrives first and selects all, then the press follows. A plain line edit would drop
  // the selection on that press, so the box has to tell it from a later one.
  box->setFocus(Qt::MouseFocusReason);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), box->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &press);
  EXPECT_EQ(box->selectedText(), "居間") << "a click that brings the focus selects too";
  QMouseEvent again(QEvent::MouseButtonPress, QPointF(3, 3), box->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &again);
  EXPECT_TRUE(box->selectedText().isEmpty()) << "a later click places the cursor";
}

TEST(NumberBox, RefusesWhatCannotBecomeANumber) {
  struct Case {
    double min, max;
    int decimals;
    QString typed;
    QString text;
    int beeps;
  } cases[] = {
      {0, 9999, 2, "12.345", "12.34", 1},
      {0, 9999, 2, "1.2.3", "1.23", 1},
      {0, 9999, 2, "-5", "5", 1},
      {-100, 100, 1, "-5.5", "-5.5", 0},
      {-100, 100, 1, "5-", "5", 1},
      {0, 9999, 2, "abc1e5+", "15", 5},
      {0, 9999, 0, "3.5", "35", 1},
      {0, 9999, 2, "99999", "9999", 1},
      {-50, 50, 0, "-77", "-7", 1},
  };
  // Keys arrive one at a time, so each refused one beeps once and the rest still go in. In "1.2.3"
  // the second point is refused and 3 becomes the second decimal; in "-77" the second 7 would pass
  // the minimum of -50.
  for (const Case& c : cases) {
    test::ScriptedUi ui;
    NumberBox box;
    box.setAllowEmpty(true);
    box.setRange(c.min, c.max);
    box.setDecimals(c.decimals);
    // Typing must start from a blank box, not behind a number already shown.
    box.setEmpty();
    typeKeys(&box, c.typed);
    EXPECT_EQ(box.text(), c.text) << c.typed.toStdString();
    EXPECT_EQ(ui.beepCount(), c.beeps) << c.typed.toStdString();
  }

  NumberBox box;
  box.setAllowEmpty(true);
  box.setEmpty();
  commitText(&box, "１２．５");  // full-width digits from the input method
  EXPECT_EQ(box.text(), "12.5");
  EXPECT_DOUBLE_EQ(box.value(), 12.5);
}

TEST(NumberBox, EmptyStateOnlyWhereAllowedAndRangeOnLeaving) {
  Window win;
  auto* height = win.add(new NumberBox("imnRoomHeight"));
  auto* count = win.add(new NumberBox("imnCount"));
  win.show();
  height->setAllowEmpty(true);
  height->setRange(0, 99999);
  height->setDecimals(0);
  count->setRange(1, 999);
  count->setDecimals(0);
  EXPECT_EQ(count->text(), "1");  // no empty state: the value nearest 0 in range

  height->setEmpty();
  EXPECT_TRUE(height->isEmpty());
  // An empty box also reads as 0, so only isEmpty() tells it from a typed 0.
  EXPECT_EQ(height->value(), 0);
  height->setFocus();
  count->setFocus();
  EXPECT_TRUE(height->isEmpty()) << "leaving keeps an allowed empty box empty";

  // Emptying by hand is possible even without an allowed empty state; the number comes back when
  // the focus leaves.
  count->clear();
  EXPECT_TRUE(count->isEmpty());
  height->setFocus();
  EXPECT_EQ(count->text(), "1");
  EXPECT_FALSE(count->isEmpty());

  // Below the minimum while typing is allowed (more digits may follow); leaving fixes it.
  int finished = 0;
  // Connected only now, so the earlier focus changes are not counted.
  QObject::connect(count, &QLineEdit::editingFinished, [&] { ++finished; });
  count->setFocus();
  count->selectAll();
  count->insert("0");
  EXPECT_EQ(count->text(), "0");
  height->setFocus();
  EXPECT_EQ(count->text(), "1");
  EXPECT_EQ(finished, 1) << "the dialog still sees the box being left";

  int entered = 0;
  QObject::connect(count, &QLineEdit::returnPressed, [&] { ++entered; });
  count->setFocus();
  count->selectAll();
  count->insert("0");
  // Return corrects the 0 without a focus change, and returnPressed is still emitted although 0 is
  // below the minimum.
  test::pressKey(count, Qt::Key_Return);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(count->text(), "1");
}

// Halves round away from zero on the decimal as written: 2.675 is stored slightly below that value
// yet must give 2.68, and 2.5 gives 3. A result of zero loses its minus sign, and 1e9 is held at
// the maximum.
TEST(NumberBox, ValuesAreShownWithTheBoxDecimals) {
  struct Case {
    int decimals;
    bool fixed;
    double in;
    QString text;
  } cases[] = {
      {2, false, 3.5, "3.5"},    {2, true, 3.5, "3.50"},    {2, false, 2.675, "2.68"},
      {2, false, 1.005, "1.01"}, {2, false, -0.125, "-0.13"}, {0, false, 2.5, "3"},
      {0, false, -0.4, "0"},     {3, false, 3600, "3600"},  {2, false, 1e9, "99999"},
  };
  for (const Case& c : cases) {
    NumberBox box;
    box.setRange(-99999, 99999);
    box.setDecimals(c.decimals);
    box.setFixedDecimals(c.fixed);
    box.setValue(c.in);
    EXPECT_EQ(box.text(), c.text) << c.in;
  }
}

TEST(InputBoxes, ScriptedDialogTypesIntoThemAsAUser) {
  QDialog dlg;
  dlg.setObjectName("dlgBoxes");
  auto* lay = new QVBoxLayout(&dlg);
  auto* memo = new TextBox("imtMemo", &dlg);
  memo->setMaxBytes(20);
  auto* height = new NumberBox("imnRoomHeight", &dlg);
  height->setRange(0, 99999);
  auto* ok = new QPushButton("OK", &dlg);
  ok->setObjectName("cmdOK");
  for (QWidget* w : {static_cast<QWidget*>(memo), static_cast<QWidget*>(height), static_cast<QWidget*>(ok)})
    lay->addWidget(w);
  QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);

  test::ScriptedUi ui;
  // Queued before ShowModal(), which does not return until the dialog closes. Controls are found
  // by object name, and the press on cmdOK ends the dialog through accept().
  ui.queueDialog("dlgBoxes").set("imtMemo", "十二文字の全角で書いたメモ").set("imnRoomHeight", "３６００").press("cmdOK");
  EXPECT_EQ(ShowModal(&dlg), QDialog::Accepted);
  EXPECT_EQ(memo->text(), "十二文字の全角で書い");  // 20 bytes
  EXPECT_EQ(height->value(), 3600);
}
