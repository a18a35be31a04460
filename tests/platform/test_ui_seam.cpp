/*
 * Checks the seam through which message boxes and dialogs pass, where a scripted host can stand in
 * for the user. A test queues answers, file names or dialog steps, calls MsgBox, ShowModal or one
 * of the other dialog functions, and then reads the host's records, log or failures. Dialog steps
 * find the controls of SampleDialog by object name and press its real buttons, so the dialog's own
 * code runs. A question that nobody queued an answer for is reported as a failure and gets a
 * harmless answer. The last test runs without a scripted host and clicks real Qt boxes from a
 * timer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "platform/ui_script_host.h"
#include "support/scripted_ui.h"

using namespace qdmx;

namespace {

// A dialog in the program's manner: OK checks its input and complains with a
// message box, "next" keeps it open, a sub dialog goes through the seam too.
class SampleDialog : public QDialog {
 public:
  SampleDialog() {
    // Scripts are matched to a dialog by this object name, not by its window title.
    setObjectName("dlgSample");
    setWindowTitle("見本");
    auto* lay = new QVBoxLayout(this);
    name = add<QLineEdit>("txtName");
    flag = add<QCheckBox>("chkFlag");
    kind = add<QComboBox>("cboKind");
    kind->addItems({"内部", "外部", "雑"});
    count = add<QSpinBox>("spnCount");
    grid = add<QTableWidget>("grdItems");
    grid->setRowCount(3);
    grid->setColumnCount(3);
    auto* locked = new QTableWidgetItem("固定");
    // Only this cell exists as an item and refuses editing. The others are empty, so a script that
    // fills one must create its item.
    locked->setFlags(locked->flags() & ~Qt::ItemIsEditable);
    grid->setItem(0, 0, locked);
    auto* ok = add<QPushButton>("cmdOK");
    auto* cancel = add<QPushButton>("cmdCancel");
    auto* next = add<QPushButton>("cmdNext");
    auto* sub = add<QPushButton>("cmdSub");
    // Puts the direct children into the layout in one go, so a control added later with add()
    // needs no line of its own here, as long as it is created above.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) lay->addWidget(w);
    // The signal comes when the box loses the focus or Enter is pressed, not when the text is set
    // by code. finishedText thus shows whether a script leaves the box as a user would.
    connect(name, &QLineEdit::editingFinished, this, [this] { finishedText = name->text(); });
    connect(ok, &QPushButton::clicked, this, [this] {
      if (name->text().isEmpty()) {
        MsgBox("名前を入力して下さい。", vbExclamation, "Check");
        // Returning without accept() keeps the dialog open, so a script can fill in the name and
        // press OK again.
        return;
      }
      accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(next, &QPushButton::clicked, this, [this] { ++nextCount; });
    connect(sub, &QPushButton::clicked, this, [this] {
      QDialog child(this);
      child.setObjectName("dlgChild");
      auto* b = new QPushButton(&child);
      b->setObjectName("cmdClose");
      connect(b, &QPushButton::clicked, &child, &QDialog::accept);
      // This call runs inside the outer ShowModal and asks the same host, so a script for dlgChild
      // must be waiting by then. The child lives on the stack and is gone when the slot returns.
      subResult = ShowModal(&child);
    });
  }

  // Creates a control that the dialog owns as its parent, and gives it the object name by which
  // scripts address it.
  template <class W>
  W* add(const char* objectName) {
    auto* w = new W(this);
    w->setObjectName(objectName);
    return w;
  }

  QLineEdit* name;
  QCheckBox* flag;
  QComboBox* kind;
  QSpinBox* count;
  QTableWidget* grid;
  QString finishedText;
  int nextCount = 0;
  // Stays at -1 until the sub dialog has run, which is neither Accepted nor Rejected.
  int subResult = -1;
};

}  // namespace

TEST(UiSeam, ButtonSetsCarryJapaneseCaptionsAndTheirResults) {
  struct Case {
    int flags;
    QList<int> results;
    QStringList texts;
  } cases[] = {
      {vbOKOnly | vbInformation, {vbOK}, {"OK"}},
      {vbOKCancel, {vbOK, vbCancel}, {"OK", "キャンセル"}},
      {vbAbortRetryIgnore, {vbAbort, vbRetry, vbIgnore}, {"中止", "再試行", "無視"}},
      {vbYesNoCancel | vbQuestion | vbDefaultButton3, {vbYes, vbNo, vbCancel}, {"はい", "いいえ", "キャンセル"}},
      {vbYesNo | vbCritical, {vbYes, vbNo}, {"はい", "いいえ"}},
      {vbRetryCancel, {vbRetry, vbCancel}, {"再試行", "キャンセル"}},
  };
  for (const Case& c : cases) {
    // Icon and default button are mixed into the flags of several cases; results and captions must
    // depend on the button set alone.
    EXPECT_EQ(msgBoxButtonResults(c.flags), c.results) << c.flags;
    EXPECT_EQ(msgBoxButtonTexts(c.flags), c.texts) << c.flags;
  }
  MsgBoxRequest req{"t", "x", vbYesNoCancel | vbExclamation | vbDefaultButton2};
  EXPECT_EQ(req.buttons(), vbYesNoCancel);
  EXPECT_EQ(req.icon(), vbExclamation);
  // The index counts from 0, so the flag for the second button gives 1.
  EXPECT_EQ(req.defaultButton(), 1);
  // Turns each result from vbOK to vbNo into its name and back. The lower case shows that names
  // are read without regard to case.
  for (int r = vbOK; r <= vbNo; ++r) EXPECT_EQ(msgBoxResultFromName(msgBoxResultName(r).toLower()), r);
  // 0 is none of the results and stands for an unknown name.
  EXPECT_EQ(msgBoxResultFromName("Maybe"), 0);
}

TEST(UiSeam, MessageBoxIsAnsweredFromTheQueueAndRecorded) {
  test::ScriptedUi ui;
  // The second argument is a part of the text the box must show. An answer without one, as in the
  // next line, fits any text.
  ui.queueAnswer(vbNo, "保存しますか");
  ui.queueAnswer(vbOK);
  EXPECT_EQ(MsgBox("現在の図面を保存しますか?", vbYesNoCancel | vbQuestion, "確認メッセージ"), vbNo);
  // The line break and the quotes in the text must be escaped in the log, so that the entry stays
  // on one line.
  EXPECT_EQ(MsgBox("行1\n\"行2\""), vbOK);
  Beep();

  ASSERT_EQ(ui.messageBoxes().size(), 2);
  EXPECT_EQ(ui.messageBoxes()[0].title, "確認メッセージ");
  EXPECT_EQ(ui.messageBoxes()[0].text, "現在の図面を保存しますか?");
  EXPECT_EQ(ui.messageBoxes()[0].flags, vbYesNoCancel | vbQuestion);
  EXPECT_EQ(ui.messageBoxes()[0].answer, vbNo);
  EXPECT_EQ(ui.beepCount(), 1);
  EXPECT_EQ(ui.log(), QStringList({
                          R"(msgbox "確認メッセージ" "現在の図面を保存しますか?" [Yes/No/Cancel] -> No)",
                          R"(msgbox "" "行1\n\"行2\"" [OK] -> OK)",
                          "beep",
                      }));
}

TEST(UiSeam, BoxesWithoutATitleCarryTheProgramsName) {
  test::ScriptedUi ui;
  ui.queueAnswer(vbOK);
  ui.queueAnswer(vbOK);
  SetMsgBoxAppTitle("QDMX31");
  MsgBox("選択した部屋の壁仕上げを設定して下さい");
  MsgBox("計算式を再設定して下さい", vbOKOnly, "Chkeck");
  // The title belongs to the whole process, so it is cleared again; otherwise later tests that
  // expect an empty title would see it.
  SetMsgBoxAppTitle(QString());
  ASSERT_EQ(ui.messageBoxes().size(), 2);
  EXPECT_EQ(ui.messageBoxes()[0].title, "QDMX31");
  EXPECT_EQ(ui.messageBoxes()[1].title, "Chkeck") << "a title of its own stays";
}

TEST(UiSeam, DialogShotPicturesTheDialogBeforeItIsFilledAndTellsWhatDoesNotFit) {
  // The process number in the name keeps test runs at the same time from sharing one picture.
  const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("qdmx_dialog_shot_%1.png").arg(QCoreApplication::applicationPid()));
  test::ScriptedUi ui;
  QStringList failures;
  // With a handler of its own the failure is collected here instead of failing the test, because
  // one is wanted.
  ui.setFailureHandler([&](const QString& why) { failures << why; });
  ui.queueDialog(*DialogScript::parse({"dlgSample", "shot=" + path, "txtName=居間", "press", "cmdOK"}));
  SampleDialog dlg;
  // A column of 900 cannot fit into a dialog set to a width of 400, so the check on the shot must
  // name it.
  dlg.resize(400, 600);
  dlg.grid->setColumnWidth(2, 900);  // the last column runs beyond the grid
  EXPECT_EQ(ShowModal(&dlg), QDialog::Accepted);
  const QImage shot(path);
  QFile::remove(path);
  EXPECT_FALSE(shot.isNull());
  // The width is a lower bound, since the layout may need more room than was asked for.
  EXPECT_GE(shot.width(), 400);
  ASSERT_EQ(failures.size(), 1) << failures.join("\n").toStdString();
  EXPECT_TRUE(failures[0].contains("grdItems: column 2")) << failures[0].toStdString();

  dlg.grid->setColumnWidth(2, 20);
  dlg.show();
  // The layout works through events, so they are run before positions and sizes are judged.
  QApplication::processEvents();
  EXPECT_TRUE(widgetFitProblems(&dlg).isEmpty()) << widgetFitProblems(&dlg).join("\n").toStdString();
  // Placed by hand past the layout: it starts at 350 and is 200 wide, so it ends at 550, outside
  // the width of 400 set above.
  dlg.name->setGeometry(350, 10, 200, 20);  // a control cut off at the right
  EXPECT_EQ(widgetFitProblems(&dlg).size(), 1);
  dlg.hide();
}

TEST(UiSeam, DialogIsFilledByObjectNamesAndItsOwnCheckRuns) {
  test::ScriptedUi ui;
  ui.queueDialog("dlgSample")
      .press("cmdOK")  // empty name: the dialog refuses and stays open
      .set("txtName", "居間")
      .set("chkFlag", "1")
      .set("cboKind", "外部")
      .set("spnCount", "3")
      .set("grdItems[1,2]", "12.5")
      .press("cmdOK");
  // Queued ahead of ShowModal, because that call returns only when the script has closed the
  // dialog. The box comes up during the first press of cmdOK.
  ui.queueAnswer(vbOK, "名前を入力");

  SampleDialog dlg;
  EXPECT_EQ(ShowModal(&dlg), QDialog::Accepted);
  EXPECT_EQ(dlg.name->text(), "居間");
  EXPECT_EQ(dlg.finishedText, "居間") << "leaving the box for the button must end its editing";
  EXPECT_TRUE(dlg.flag->isChecked());
  EXPECT_EQ(dlg.kind->currentText(), "外部");
  EXPECT_EQ(dlg.count->value(), 3);
  // The cell had no item before. "[1,2]" names row and column, both counted from 0.
  ASSERT_NE(dlg.grid->item(1, 2), nullptr);
  EXPECT_EQ(dlg.grid->item(1, 2)->text(), "12.5");
  EXPECT_FALSE(dlg.isVisible());
  ASSERT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_EQ(ui.messageBoxes()[0].title, "Check");
  ASSERT_EQ(ui.dialogs().size(), 1);
  EXPECT_EQ(ui.dialogs()[0].name, "dlgSample");
  EXPECT_EQ(ui.dialogs()[0].result, QDialog::Accepted);
}

TEST(UiSeam, DialogStaysOpenOverSeveralPressesAndOpensASubDialog) {
  test::ScriptedUi ui;
  // Each press ends a step, and the values set before it are filled in first. cboKind gets "2",
  // which is no entry of the list and so is taken as an index: counted from 0, it picks the third
  // entry, 雑.
  ui.queueDialog("dlgSample").press("cmdNext").press("cmdSub").set("cboKind", "2").press("cmdNext").press("cmdCancel");
  ui.queueDialog("dlgChild").press("cmdClose");

  SampleDialog dlg;
  EXPECT_EQ(ShowModal(&dlg), QDialog::Rejected);
  // One press comes before the sub dialog and one after it, so the outer script went on once the
  // inner one had ended.
  EXPECT_EQ(dlg.nextCount, 2);
  EXPECT_EQ(dlg.subResult, QDialog::Accepted);
  EXPECT_EQ(dlg.kind->currentText(), "雑");
  ASSERT_EQ(ui.dialogs().size(), 2);
  EXPECT_EQ(ui.dialogs()[0].name, "dlgChild");  // recorded when it closed
  EXPECT_EQ(ui.dialogs()[1].name, "dlgSample");
}

TEST(UiSeam, WhatNobodyExpectedFailsWithItsTitleAndText) {
  // The plain host is used and installed by hand, because this test wants failures and leaves
  // entries in the queues on purpose.
  ScriptedUiHost host;
  QStringList failures;
  host.setFailureHandler([&](const QString& why) { failures << why; });
  UiHost* previous = setUiHost(&host);

  // No answer queued: the harmless answer comes back.
  EXPECT_EQ(MsgBox("部屋を削除しますか?", vbYesNo | vbQuestion, "確認"), vbNo);
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures[0].contains("部屋を削除しますか?")) << failures[0].toStdString();
  EXPECT_TRUE(failures[0].contains("確認"));

  // An answer the box does not offer, and an answer meant for another text.
  host.queueAnswer(vbYes);
  // Yes is queued but the box has only OK, so OK comes back and a failure is noted.
  EXPECT_EQ(MsgBox("完了しました。"), vbOK);
  host.queueAnswer(vbYes, "上書き");
  // The queued answer is meant for a text with 上書き, which this box does not show. It is not given,
  // and the box returns Cancel.
  EXPECT_EQ(MsgBox("保存しますか?", vbYesNoCancel), vbCancel);
  EXPECT_EQ(failures.size(), 3);

  // Wrong dialog: not shown, its script stays queued.
  host.queueDialog("dlgOther").press("cmdOK");
  SampleDialog dlg;
  EXPECT_EQ(ShowModal(&dlg), QDialog::Rejected);
  EXPECT_EQ(failures.size(), 4);
  EXPECT_TRUE(failures[3].contains("dlgSample"));
  // Only the dialog is left over, so the two answers that did not fit were used up, while a script
  // for another dialog stays in the queue.
  EXPECT_EQ(host.leftovers(), QStringList({"dialog dlgOther press cmdOK"}));
  // Empties the queues and the host's own list of failures, which is counted from 0 again below.
  // The local list goes on growing and is not looked at any more.
  host.clear();

  // Left open after the last step, a missing control, a locked cell.
  host.queueDialog("dlgSample").set("txtNoSuch", "x").set("grdItems[0,0]", "y").press("cmdNext");
  // The script holds three faults. A missing control and a locked cell are each reported without
  // stopping the steps, and as cmdNext closes nothing, the dialog is shut as rejected after the
  // last step.
  EXPECT_EQ(ShowModal(&dlg), QDialog::Rejected);
  EXPECT_FALSE(dlg.isVisible());
  ASSERT_EQ(host.failures().size(), 3);
  EXPECT_TRUE(host.failures()[0].contains("txtNoSuch"));
  EXPECT_TRUE(host.failures()[1].contains("locked"));
  EXPECT_TRUE(host.failures()[2].contains("still open"));
  EXPECT_EQ(dlg.grid->item(0, 0)->text(), "固定");

  // Other dialogs without an answer.
  QColor c(Qt::red);
  EXPECT_FALSE(ShowColorDialog(c));
  // Without an answer the call returns false and leaves the caller's colour as it was.
  EXPECT_EQ(c, QColor(Qt::red));
  EXPECT_TRUE(GetOpenFileName("開く", "/tmp", "*.VMP").isEmpty());
  // The colour and the file dialog add one failure each to the three from before.
  EXPECT_EQ(host.failures().size(), 5);

  host.queueAnswer(vbOK);
  host.queueFile("/x/a.vmp");
  EXPECT_EQ(host.leftovers().size(), 2);
  // The host is a local object, so the previous one must be put back before it goes out of scope.
  setUiHost(previous);
}

TEST(UiSeam, FileColourFontAndPrinterAnswers) {
  test::ScriptedUi ui;
  ui.queueFile("/data/図面.VMP");
  // An empty file name, an invalid colour and a font of nullopt each stand for a user who cancels.
  ui.queueFile("");
  ui.queueColor(QColor(10, 20, 30));
  ui.queueColor(QColor());
  ui.queueFont(QFont("Noto Sans CJK JP", 12));
  ui.queueFont(std::nullopt);
  ui.queuePrinter(true);

  EXPECT_EQ(GetOpenFileName("図面を開く", "/data", "図面 (*.VMP)"), "/data/図面.VMP");
  EXPECT_EQ(GetSaveFileName("保存", "/data", "*.dxf", "a.dxf"), "");
  QColor c(Qt::white);
  EXPECT_TRUE(ShowColorDialog(c, "色"));
  EXPECT_EQ(c, QColor(10, 20, 30));
  EXPECT_FALSE(ShowColorDialog(c));
  // The colour chosen by the first call is still there: cancelling changes nothing.
  EXPECT_EQ(c, QColor(10, 20, 30));
  QFont f;
  EXPECT_TRUE(ShowFontDialog(f));
  EXPECT_EQ(f.pointSize(), 12);
  EXPECT_FALSE(ShowFontDialog(f));
  EXPECT_EQ(f.pointSize(), 12);
  QPrinter printer;
  EXPECT_TRUE(ShowPrinterDialog(&printer));
  EXPECT_EQ(ui.log().first(), R"(file open "図面を開く" -> "/data/図面.VMP")");
  // The empty file name is logged as "cancel", which keeps it apart from a chosen file.
  EXPECT_EQ(ui.log()[1], R"(file save "保存" -> cancel)");
}

TEST(UiSeam, ScopeRestoresThePreviousHost) {
  // Addresses are compared, since what counts is which host object is in place.
  UiHost* before = &uiHost();
  {
    test::ScriptedUi ui;
    EXPECT_EQ(&uiHost(), &ui);
    {
      test::ScriptedUi inner;
      EXPECT_EQ(&uiHost(), &inner);
    }
    // Scopes unwind like a stack: the end of the inner one brings back the outer host, not the one
    // from before both.
    EXPECT_EQ(&uiHost(), &ui);
  }
  EXPECT_EQ(&uiHost(), before);
}

TEST(UiSeam, DriverDialogLinesAreParsed) {
  QString err;
  auto s = DialogScript::parse({"frmRoomData", "txtRoomName=居間", "GRID[1,2]=a=b", "press", "cmdOK", "click",
                                "GRID[3,4]", "press", "cmdCancel"},
                               &err);
  ASSERT_TRUE(s) << err.toStdString();
  EXPECT_EQ(s->name(), "frmRoomData");
  ASSERT_EQ(s->steps().size(), 2u);
  // A value is split off at the first "=", so "GRID[1,2]=a=b" gives the control "GRID[1,2]" and
  // the value "a=b". Both fills belong to the step that the first "press" ends.
  EXPECT_EQ(s->steps()[0].fills.size(), 2);
  EXPECT_EQ(s->steps()[0].fills[1].control, "GRID[1,2]");
  EXPECT_EQ(s->steps()[0].fills[1].value, "a=b");
  EXPECT_FALSE(s->steps()[0].fills[1].click);
  EXPECT_EQ(s->steps()[0].press, "cmdOK");
  ASSERT_EQ(s->steps()[1].fills.size(), 1);
  // A "click" goes into the same list as the fills, marked by its flag, and is carried out as part
  // of the next press.
  EXPECT_TRUE(s->steps()[1].fills[0].click);
  EXPECT_EQ(s->steps()[1].fills[0].control, "GRID[3,4]");
  EXPECT_EQ(s->steps()[1].press, "cmdCancel");

  for (const QStringList& badLine : {QStringList{}, QStringList{"dlg"}, QStringList{"dlg", "press"},
                                     QStringList{"dlg", "x=1"}, QStringList{"dlg", "press", "a", "junk"},
                                     QStringList{"dlg", "press", "a", "x=1"}, QStringList{"dlg", "click", "press", "a"},
                                     QStringList{"dlg", "press", "a", "click", "g[1,1]"}}) {
    // A script needs a dialog name and at least one press with a button, and it must end with a
    // press: a fill or click after the last one would belong to no step.
    EXPECT_FALSE(DialogScript::parse(badLine, &err)) << badLine.join(' ').toStdString();
    EXPECT_FALSE(err.isEmpty());
  }
}

TEST(UiSeam, QtHostShowsTheButtonSetInJapanese) {
  struct Case {
    int flags;
    QString press;
    int result;
    QStringList texts;
    QString defaultText;
    QMessageBox::Icon icon;
  } cases[] = {
      {vbYesNoCancel | vbQuestion, "いいえ", vbNo, {"はい", "いいえ", "キャンセル"}, "はい", QMessageBox::Question},
      {vbYesNo | vbExclamation | vbDefaultButton2, "はい", vbYes, {"はい", "いいえ"}, "いいえ", QMessageBox::Warning},
      {vbOKCancel | vbCritical, "キャンセル", vbCancel, {"OK", "キャンセル"}, "OK", QMessageBox::Critical},
      {vbAbortRetryIgnore | vbDefaultButton3, "再試行", vbRetry, {"中止", "再試行", "無視"}, "無視", QMessageBox::NoIcon},
      {vbOKOnly | vbInformation, "OK", vbOK, {"OK"}, "OK", QMessageBox::Information},
  };
  // An earlier test that left its host in place would show here. With no host set, MsgBox opens a
  // real Qt box.
  ASSERT_EQ(setUiHost(nullptr), nullptr);
  for (const Case& c : cases) {
    QStringList texts;
    QString def, title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // MsgBox blocks until the box is closed, so the click has to come from a timer inside its
    // event loop. A std::function is used because the lambda hands itself to the timer again,
    // every 10 ms, until a box is visible.
    std::function<void()> answer = [&] {
      QMessageBox* box = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
      }
      if (!box) {
        QTimer::singleShot(10, answer);
        return;
      }
      // Captions, icon and texts are copied before the click, since the click closes the box.
      for (QAbstractButton* b : box->buttons()) texts << b->text();
      if (box->defaultButton()) def = box->defaultButton()->text();
      icon = box->icon();
      title = box->windowTitle();
      text = box->text();
      for (QAbstractButton* b : box->buttons()) {
        if (b->text() == c.press) b->click();
      }
    };
    // Started before MsgBox, and run as soon as the box's event loop takes over.
    QTimer::singleShot(0, answer);
    EXPECT_EQ(MsgBox("本文", c.flags, "題名"), c.result) << c.flags;
    // Both lists are sorted, because the order in which Qt returns the buttons need not be the
    // order in the table.
    std::sort(texts.begin(), texts.end());
    QStringList want = c.texts;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(texts, want) << c.flags;
    // Without a default flag the first button of the set is the default, as in the first case,
    // where はい is expected.
    EXPECT_EQ(def, c.defaultText) << c.flags;
    EXPECT_EQ(icon, c.icon) << c.flags;
    EXPECT_EQ(title, "題名");
    EXPECT_EQ(text, "本文");
  }
}
