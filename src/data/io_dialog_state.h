#pragma once
// Formdata.ini in the program folder: the last inputs, sizes and positions of
// some dialogs, one section per dialog. The import and beam dialogs use their
// form's name as section and "0", "1", ... as keys; the PDF page reader keeps
// its size, position and read mode in the section caption "(" name ")".
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QPoint;

class QWidget;

namespace qdmx {

inline constexpr const char* kFormdataIniName = "Formdata.ini";
// Sections of the dialogs that remember their inputs under "0", "1", ...
inline constexpr const char* kFormCadImport = "frmCmdImportCADFile";  // keys 0-14
inline constexpr const char* kFormRcImport = "frmCmdImportRCFile";    // keys 0-6
inline constexpr const char* kFormBeam = "frmBeam";                   // keys 0-3

// The file's path in the program folder (found without regard to case).
QString IO_FormdataPath();
// Creates the file empty when there is none; true when it exists afterwards.
bool IO_EnsureFormdataFile();

// The values of keys "0" .. count-1 of the form's section (empty where a key
// is missing); the file is created empty first when missing.
QStringList IO_GetFormValues(const QString& formName, int count);
// Writes keys "0", "1", ... from values; empty values are not written.
// True when every non-empty value was written.
bool IO_PutFormValues(const QString& formName, const QStringList& values);

// The CAD import dialog's inputs as its section keeps them: "0".."3" the
// four filter switches (1 on, 0 off), "4" the colour numbers n of the colour
// list, "5".."7" the line-type, width and layer lists, each joined by ",",
// "8".."14" the numbers (minimum line length, the two hidden area sizes,
// height minimum and maximum, width minimum and maximum).
struct CadImportFormState {
  std::array<int, 4> use{};
  QString colors, lineTypes, widths, layers;
  std::array<double, 7> numbers{};
};
// Reads the section: a switch or number that is no number reads 0; the
// lists come back as stored (empty when the key is missing).
CadImportFormState IO_ReadCadImportState();
// Writes the section; an empty list leaves the key's earlier value.
bool IO_WriteCadImportState(const CadImportFormState& state);

// The RC import dialog's inputs as its section keeps them: "0" the text of
// the chosen floor entry, "1".."6" the numbers (area size minimum and
// maximum, then the remembered height minimum and maximum, width minimum
// and maximum).
struct RcImportFormState {
  QString floor;
  std::array<double, 6> numbers{};
};
// Reads the section: a number that is no number reads 0.
RcImportFormState IO_ReadRcImportState();
// Writes the section; an empty floor text leaves the key's earlier value.
bool IO_WriteRcImportState(const RcImportFormState& state);

// Reads (bRead) or writes the form's size ("FormSize" = height,width) and
// position ("FormPosition" = top,left), both in twips, and for a form whose
// name contains "frmPDF" its read mode ("FormData" = index of the checked
// radio button "optMode(i)"). Reading stops silently at the first missing
// or malformed value; values already applied stay. A position off the
// screen is centred on mainWindow (the form's parent window when null).
bool PDFIO_FormSetting(bool bRead, QWidget* form, QWidget* mainWindow = nullptr);
// The same in another file and section; a restored top or left off the
// screen takes that coordinate of centred(form), in pixels.
bool PDFIO_FormSettingIn(bool bRead, QWidget* form, const QString& cPath, const QString& cSection,
                         const std::function<QPoint(const QWidget&)>& centred);

}  // namespace qdmx
