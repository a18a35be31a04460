// Formdata.ini: dialog inputs by key, and the PDF reader's size, position and read mode.
#include <gtest/gtest.h>

#include "data/io_dialog_state.h"
#include "data/io_settings.h"
#include "data_fixture.h"

#include <QFileInfo>
#include <QRadioButton>
#include <QWidget>

using namespace qdmx;
using qdmx::test::ProgramFolder;

TEST(FormData, InputsByKeyAndTheFileCreatedFirst) {
  ProgramFolder prog;
  EXPECT_FALSE(QFileInfo::exists(prog.path() + "Formdata.ini"));
  // The result has as many entries as were asked for; keys that are not in the file come back as
  // empty strings.
  EXPECT_EQ(IO_GetFormValues(QStringLiteral("frmBeam"), 4), (QStringList{"", "", "", ""}));
  EXPECT_TRUE(QFileInfo::exists(prog.path() + "Formdata.ini"));
  EXPECT_TRUE(IO_PutFormValues(QStringLiteral("frmBeam"), {"300", "", "600", "1"}));
  EXPECT_EQ(IO_GetFormValues(QStringLiteral("frmBeam"), 4), (QStringList{"300", "", "600", "1"}));
  // The empty second input is not written, so key 1 is absent and the numbering jumps from 0 to 2.
  // The read above fills that gap with an empty string, which keeps the later inputs at their own
  // positions.
  EXPECT_EQ(prog.read("Formdata.ini"), QByteArray("[frmBeam]\r\n0=300\r\n2=600\r\n3=1\r\n"));
}

namespace {

// A small stand-alone form with three options. Its title and object name matter: together they
// make up the section name "PDF読込(frmPDF)" in the file. The buttons are children of the form,
// which deletes them.
struct PdfForm {
  QWidget main;
  QWidget form;
  QRadioButton* modes[3];
  int clicks[3] = {0, 0, 0};
  PdfForm() {
    main.resize(1200, 900);
    form.setObjectName(QStringLiteral("frmPDF"));
    form.setWindowTitle(QStringLiteral("PDF読込"));
    for (int i = 0; i < 3; ++i) {
      modes[i] = new QRadioButton(&form);
      modes[i]->setObjectName(QStringLiteral("optMode(%1)").arg(i));
      // Qt emits clicked for a click but not for setChecked, so the counters tell a restored
      // option that ran its handling from one that was merely checked.
      QObject::connect(modes[i], &QRadioButton::clicked, [this, i] { ++clicks[i]; });
    }
    modes[0]->setChecked(true);
    form.resize(800, 600);
    form.move(30, 40);
  }
};

}  // namespace

TEST(PdfFormSetting, FirstRunThenRoundTrip) {
  // The folder outlives the first form, so the second form reads what the first one saved.
  ProgramFolder prog;
  {
    PdfForm f;
    PDFIO_FormSetting(true, &f.form, &f.main);  // no file: nothing applied, nothing created
    EXPECT_EQ(f.form.size(), QSize(800, 600));
    EXPECT_FALSE(QFileInfo::exists(prog.path() + "Formdata.ini"));
    f.modes[2]->setChecked(true);
    PDFIO_FormSetting(false, &f.form, &f.main);
  }
  const QString file = prog.path() + QStringLiteral("Formdata.ini");
  const QString section = QStringLiteral("PDF読込(frmPDF)");
  // Height is stored before width, at 15 units to the pixel: 600 * 15 = 9000 and 800 * 15 = 12000.
  EXPECT_EQ(IO_GetIniString(file, section, QStringLiteral("FormSize")), QStringLiteral("9000,12000"));
  // Top before left in the same units: 40 * 15 = 600 and 30 * 15 = 450.
  EXPECT_EQ(IO_GetIniString(file, section, QStringLiteral("FormPosition")), QStringLiteral("600,450"));
  EXPECT_EQ(IO_GetIniString(file, section, QStringLiteral("FormData")), QStringLiteral("2"));
  PdfForm f;
  // Shrunk first, so that 800 x 600 can only come from the file.
  f.form.resize(100, 100);
  PDFIO_FormSetting(true, &f.form, &f.main);
  EXPECT_EQ(f.form.size(), QSize(800, 600));
  EXPECT_EQ(f.form.pos(), QPoint(30, 40));
  EXPECT_TRUE(f.modes[2]->isChecked());
  EXPECT_EQ(f.clicks[2], 1);  // the option's own handling ran
}

TEST(PdfFormSetting, OffScreenAndMalformedValues) {
  ProgramFolder prog;
  // Converted at 15 units to the pixel, this is height 400, width 500 and left 20, with a negative
  // top.
  prog.write("Formdata.ini", "[PDF読込(frmPDF)]\nFormSize=6000,7500\nFormPosition=-500,300\nFormData=1\n");
  {
    PdfForm f;
    PDFIO_FormSetting(true, &f.form, &f.main);
    EXPECT_EQ(f.form.size(), QSize(500, 400));
    EXPECT_EQ(f.form.y(), (900 - 400) / 2);  // top above the screen: centred on the main window
    // The left edge is judged apart from the top: 300 / 15 = 20 is valid and stays, while the top
    // is replaced by (900 - 400) / 2 = 250.
    EXPECT_EQ(f.form.x(), 20);
    EXPECT_TRUE(f.modes[1]->isChecked());
  }
  // Just the height is unreadable here. Position and mode are well formed, yet they must be
  // ignored too, so a section is applied whole or not at all.
  prog.write("Formdata.ini", "[PDF読込(frmPDF)]\nFormSize=abc,100\nFormPosition=0,0\nFormData=2\n");
  PdfForm f;
  PDFIO_FormSetting(true, &f.form, &f.main);
  EXPECT_EQ(f.form.size(), QSize(800, 600));  // nothing of the section applied
  EXPECT_EQ(f.form.pos(), QPoint(30, 40));
  EXPECT_TRUE(f.modes[0]->isChecked());
}
