/*
 * Keeps dialog inputs, sizes and positions in Formdata.ini. For the import dialogs a read function
 * fetches a numbered list of texts through IO_GetFormValues and converts it to a state struct, and
 * the matching write function builds the same list for IO_PutFormValues. A value's place in the
 * list is its key, so both directions must keep one order. The PDF page reader goes through
 * PDFIO_FormSetting, which works out the section and the centring and leaves the reading and
 * writing to PDFIO_FormSettingIn.
 */
#include "data/io_dialog_state.h"

#include "data/io_settings.h"
#include "platform/paths.h"
#include "platform/safe_write.h"
#include "platform/trace.h"
#include "platform/vb_number.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

#include <optional>
#include <utility>

namespace qdmx {

QString IO_FormdataPath() { return appFilePath(QString::fromLatin1(kFormdataIniName)); }

bool IO_EnsureFormdataFile() {
  const QString path = IO_FormdataPath();
  if (QFileInfo::exists(path)) return true;
  if (!safeWriteFile(path, QByteArray())) {
    Com_TraceError(QStringLiteral("IO_EnsureFormdataFile Formdata.ini FuncFail"));
    return false;
  }
  return true;
}

// The list has exactly count entries, so the callers index it without checking its size.
QStringList IO_GetFormValues(const QString& formName, int count) {
  IO_EnsureFormdataFile();
  const QString path = IO_FormdataPath();
  QStringList out;
  for (int i = 0; i < count; ++i) out << IO_GetIniString(path, formName, QString::number(i));
  return out;
}

bool IO_PutFormValues(const QString& formName, const QStringList& values) {
  if (!IO_EnsureFormdataFile()) return false;
  const QString path = IO_FormdataPath();
  bool ok = true;
  for (int i = 0; i < values.size(); ++i) {
    if (values[i].isEmpty()) continue;
    // The write stands left of "&&", so the later keys are still written after one has failed.
    ok = IO_PutIniString(path, formName, QString::number(i), values[i]) && ok;
  }
  return ok;
}

CadImportFormState IO_ReadCadImportState() {
  const QStringList v = IO_GetFormValues(QString::fromLatin1(kFormCadImport), 15);
  CadImportFormState s;
  // Any number other than 0 switches on: "2" reads as 1, while an empty text fails the numeric
  // test and reads as 0.
  for (int i = 0; i < 4; ++i) s.use[i] = vbIsNumeric(v[i]) && vbVal(v[i]) != 0 ? 1 : 0;
  s.colors = v[4];
  s.lineTypes = v[5];
  s.widths = v[6];
  s.layers = v[7];
  for (int i = 0; i < 7; ++i) s.numbers[i] = vbIsNumeric(v[8 + i]) ? vbVal(v[8 + i]) : 0;
  return s;
}

bool IO_WriteCadImportState(const CadImportFormState& state) {
  QStringList v;
  for (int u : state.use) v << QString::number(u);
  // The four lists must follow the four switches here to land on keys "4" to "7". An empty list is
  // skipped when written but still takes its place, so the numbers keep keys "8" to "14".
  v << state.colors << state.lineTypes << state.widths << state.layers;
  for (double n : state.numbers) v << vbStr(n);
  return IO_PutFormValues(QString::fromLatin1(kFormCadImport), v);
}

RcImportFormState IO_ReadRcImportState() {
  const QStringList v = IO_GetFormValues(QString::fromLatin1(kFormRcImport), 7);
  RcImportFormState s;
  s.floor = v[0];
  for (int i = 0; i < 6; ++i) s.numbers[i] = vbIsNumeric(v[1 + i]) ? vbVal(v[1 + i]) : 0;
  return s;
}

bool IO_WriteRcImportState(const RcImportFormState& state) {
  QStringList v{state.floor};
  for (double n : state.numbers) v << vbStr(n);
  return IO_PutFormValues(QString::fromLatin1(kFormRcImport), v);
}

namespace {

// "a,b" as two whole numbers; nullopt when either is missing or not a number.
std::optional<std::pair<int, int>> pairOf(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  // Parts after the second are ignored, so "10,20,30" gives 10 and 20.
  if (parts.size() < 2 || !vbIsNumeric(parts[0]) || !vbIsNumeric(parts[1])) return std::nullopt;
  const double a = vbVal(parts[0]), b = vbVal(parts[1]);
  // The bound is checked before the casts, because converting a double outside the range of int is
  // undefined.
  if (std::abs(a) > 1e8 || std::abs(b) > 1e8) return std::nullopt;
  return std::make_pair(static_cast<int>(roundHalfEven(a)), static_cast<int>(roundHalfEven(b)));
}

// Sizes and positions are stored in twips, 15 to the pixel.
constexpr int kTwips = 15;
// Division drops the remainder, so 100 twips give 6 pixels. A pixel value written by toTwips comes
// back unchanged: 6 becomes 90, then 6 again.
int toPixels(int twips) { return twips / kTwips; }
int toTwips(int pixels) { return pixels * kTwips; }

// The read-mode buttons "optMode(i)" of the PDF page reader, by index.
QAbstractButton* modeButton(QWidget* form, int index) {
  return form->findChild<QAbstractButton*>(QStringLiteral("optMode(%1)").arg(index));
}

int checkedModeIndex(QWidget* form) {
  static const QRegularExpression re(QStringLiteral("^optMode\\((\\d+)\\)$"));
  int best = -1;
  for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
    const auto m = re.match(b->objectName());
    if (!m.hasMatch() || !b->isChecked()) continue;
    const int i = m.captured(1).toInt();
    // The lowest checked index wins whatever order findChildren returns; -1 means no mode button
    // is checked.
    if (best < 0 || i < best) best = i;
  }
  return best;
}

}  // namespace

bool PDFIO_FormSetting(bool bRead, QWidget* form, QWidget* mainWindow) {
  if (!form) return false;
  // This file's path always carries the separator; it is not created here.
  const QString section = form->windowTitle() + QLatin1Char('(') + form->objectName() + QLatin1Char(')');
  return PDFIO_FormSettingIn(bRead, form, IO_FormdataPath(), section, [mainWindow](const QWidget& f) {
    // Without a main window the form's parent window is measured, and without that the screen, so
    // a size is always at hand for the centring.
    QWidget* main = mainWindow ? mainWindow : (f.parentWidget() ? f.parentWidget()->window() : nullptr);
    QScreen* screen = f.screen() ? f.screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1920, 1080);
    const QSize mainSize = main ? main->size() : screenSize;
    return QPoint((mainSize.width() - f.width()) / 2, (mainSize.height() - f.height()) / 2);
  });
}

bool PDFIO_FormSettingIn(bool bRead, QWidget* form, const QString& path, const QString& section,
                         const std::function<QPoint(const QWidget&)>& centred) {
  if (!form) return false;
  const bool isPdf = form->objectName().contains(QLatin1String("frmPDF"));
  if (!bRead) {
    const QRect g = form->geometry();
    // The vertical value goes first here and in FormSize; the reading below takes the pairs in
    // that order.
    IO_PutIniString(path, section, QStringLiteral("FormPosition"),
                    QStringLiteral("%1,%2").arg(toTwips(g.top())).arg(toTwips(g.left())));
    IO_PutIniString(path, section, QStringLiteral("FormSize"),
                    QStringLiteral("%1,%2").arg(toTwips(g.height())).arg(toTwips(g.width())));
    if (isPdf) {
      const int mode = checkedModeIndex(form);
      if (mode >= 0) IO_PutIniString(path, section, QStringLiteral("FormData"), QString::number(mode));
    }
    return true;
  }

  const QString size = IO_GetIniString(path, section, QStringLiteral("FormSize"));
  if (!size.isEmpty()) {
    const auto hw = pairOf(size);
    // A size that is not positive ends the reading before the form is touched.
    if (!hw || hw->first <= 0 || hw->second <= 0) return false;
    // The size is applied before the position, because centred() may work from the form's own
    // width and height.
    form->resize(toPixels(hw->second), toPixels(hw->first));
  }
  const QString pos = IO_GetIniString(path, section, QStringLiteral("FormPosition"));
  if (!pos.isEmpty()) {
    const auto tl = pairOf(pos);
    if (!tl) return false;
    int top = toPixels(tl->first), left = toPixels(tl->second);
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1920, 1080);
    const bool topOff = top < 0 || top > screenSize.height();
    const bool leftOff = left < 0 || left > screenSize.width();
    // The two axes are judged apart. With a stored "-150,300" the top is -10 pixels and is
    // replaced, while the left of 20 pixels stays.
    if (topOff || leftOff) {
      const QPoint c = centred ? centred(*form) : QPoint(0, 0);
      if (topOff) top = c.y();
      if (leftOff) left = c.x();
    }
    form->move(left, top);
  }
  const QString data = IO_GetIniString(path, section, QStringLiteral("FormData"));
  if (!data.isEmpty() && isPdf) {
    // Only the text before the first comma counts as the mode index, so "1,5" selects optMode(1).
    const QString first = data.split(QLatin1Char(',')).first();
    if (!vbIsNumeric(first)) return false;
    QAbstractButton* b = modeButton(form, static_cast<int>(vbVal(first)));
    if (!b) return false;
    b->click();  // runs the option's own handling
  }
  return true;
}

}  // namespace qdmx
