#pragma once
// The base drawing (元図) on layer "Read" of the plan view: brought in by the
// kind of its file (DXF, JWC/JWW, SFC, BMP, TIF, JPG, PDF; XDW refused; any
// other ending, P21 included, is not a base drawing),
// with the scale fitting after a CAD import.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QWidget;

namespace qdmx {

namespace cad {
class CadControl;
class CadDocument;
}  // namespace cad

enum class BaseFileKind { Unknown, Dxf, Jwc, Sxf, Bitmap, Pdf, Image, Xdw };

// The kind by the last four characters of the name, case ignored.
BaseFileKind IO_BaseFileKind(const QString& fileName);

// Brings the file onto layer "Read" of the plan view; true when done. Also
// sets the construction field to the file's name. A failed import leaves
// nothing of the file in the drawing.
bool IO_ImportFile(const QString& fileName);

// Fits the drawing area to the plan view's lines and arcs after a CAD
// import and stores the scale. A drawing with nothing to measure keeps its
// area (true, traced); false when the view refuses the area.
bool IO_ImportVectorScale();

// Reads one page of a PDF document into the plan view (the page reader
// chooses it when there are several); the page name comes back.
bool IO_LoadPDFFile(const QString& fileName, QString& cPage);
// The same with the reader shown over parent and setUp run on the view
// after the page was loaded and fitted (QDMX31's set-up when empty).
bool IO_LoadPDFFile(const QString& fileName, QString& cPage, QWidget* parent,
                    const std::function<void(cad::CadControl&)>& setUp);

// A TIFF, JPEG or XDW file placed as one bitmap over the sheet (0, 0)-(841,
// 594) by its frame count: several frames, the page message and the page
// chooser over parent (nothing chosen: false); one, the converted frame;
// none, the refusal titled "エラー". The converted files go at once.
bool IO_ImportImageFrames(cad::CadControl& view, const QString& fileName, QWidget* parent);

// Deletes the elements numbered above `before`: what a failed import added.
void IO_DeleteAddedSince(cad::CadDocument& doc, int32_t before);

// The private temporary folder followed by the file-name part of the path
// with every "." replaced by "_" (the folder alone for a path without one).
QString IO_GetTempFileName(const QString& path);

inline const QString kImageMultiPageMessage =
    QStringLiteral("指定したファイルには複数のページで構成されています。\r使用するページを指定して下さい。");

// Replaces the page chooser frmImageSelect for a multi-page image (nullptr:
// back to it): given the image, returns the chosen page's image file, which
// the import deletes after placing it; false when none was chosen.
using ImagePageChooser = bool (*)(const QString& cImageFile, QString& cPageFile);
void IO_SetImagePageChooser(ImagePageChooser chooser);

}  // namespace qdmx
