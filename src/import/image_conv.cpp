/*
 * Reads raster images through QImageReader and writes one frame in the format that the target's
 * extension names. Counting and converting both go by the content of the source, so a wrongly
 * named picture can still be read. The conversion encodes into memory first and hands the finished
 * bytes to safeWriteFile, so a failed decode or encode does not touch the target. Its failures are
 * traced and returned as 0.
 */
#include "import/image_conv.h"

#include "platform/safe_write.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace qdmx {

namespace {

// Scanned plans are large: let the readers take up to 1 GiB for one picture.
void allowLargeImages() {
  // The limit counts megabytes and holds for the whole process, so later readers elsewhere get it
  // too.
  if (QImageReader::allocationLimit() < 1024) QImageReader::setAllocationLimit(1024);
}

// DocuWorks documents: no reader for them.
bool isXdw(const QString& path) { return path.endsWith(QLatin1String(".xdw"), Qt::CaseInsensitive); }

QByteArray formatOf(const QString& target) {
  const QString ext = QFileInfo(target).suffix().toLower();
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return "jpg";
  if (ext == QLatin1String("bmp")) return "bmp";
  if (ext == QLatin1String("png")) return "png";
  if (ext == QLatin1String("tif") || ext == QLatin1String("tiff")) return "tiff";
  return {};
}

}  // namespace

long GetFrameCount(const QString& cImagePath) {
  if (cImagePath.isEmpty() || !QFileInfo(cImagePath).isFile() || isXdw(cImagePath)) return 0;
  allowLargeImages();
  QImageReader r(cImagePath);
  r.setDecideFormatFromContent(true);
  if (!r.canRead()) return 0;
  const int n = r.imageCount();
  // A readable file whose reader gives no frame count still holds one picture, so it counts as 1.
  return n > 0 ? n : 1;
}

short ImageConv(const QString& cSourcePath, long nFrame, const QString& cTargetPath) {
  const QByteArray format = formatOf(cTargetPath);
  // Checked before the source is opened: a target such as plan.gif gets an empty format and ends
  // here.
  if (format.isEmpty() || nFrame < 0 || isXdw(cSourcePath)) {
    Com_TraceError(QStringLiteral("ImageConv %1 ArgFail").arg(cTargetPath));
    return 0;
  }
  allowLargeImages();
  QImageReader r(cSourcePath);
  r.setDecideFormatFromContent(true);
  r.setAutoTransform(true);
  QImage img;
  const int frames = r.imageCount();
  // Without a frame count only frame 0 is accepted. With 3 frames, 0 to 2 pass and 3 is refused.
  if ((frames > 0 && nFrame >= frames) || (frames <= 0 && nFrame > 0)) {
    Com_TraceError(QStringLiteral("ImageConv %1 ArgFail").arg(nFrame));
    return 0;
  }
  if (nFrame > 0 && !r.jumpToImage(static_cast<int>(nFrame))) {
    // readers that cannot jump are read through to the frame
    QImageReader seq(cSourcePath);
    seq.setDecideFormatFromContent(true);
    // For frame 2 this discards frames 0 and 1, and the next read gives the wanted one. If the
    // file ends earlier, img stays null and is refused below.
    for (long i = 0; i < nFrame && seq.canRead(); ++i) seq.read();
    if (seq.canRead()) img = seq.read();
  } else {
    img = r.read();
  }
  if (img.isNull()) {
    Com_TraceError(QStringLiteral("ImageConv %1 FuncFail").arg(cSourcePath));
    return 0;
  }
  // BMP and JPEG carry no alpha: flatten onto white
  if (img.hasAlphaChannel() && format != "png" && format != "tiff") {
    QImage flat(img.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, img);
    p.end();
    img = flat;
  }
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QImageWriter w(&buf, format);
  if (format == "jpg") w.setQuality(90);
  if (!w.write(img)) {
    Com_TraceError(QStringLiteral("ImageConv %1 FuncFail").arg(cTargetPath));
    return 0;
  }
  buf.close();
  if (!safeWriteFile(cTargetPath, out)) {
    Com_TraceError(QStringLiteral("ImageConv %1 FuncFail").arg(cTargetPath));
    return 0;
  }
  return 1;
}

long ImageConv_FrameCountOrRefuse(const QString& cImagePath) {
  const long n = GetFrameCount(cImagePath);
  if (n <= 0) MsgBox(kImageUnreadableMessage, vbOKOnly, QStringLiteral("エラー"));
  return n;
}

}  // namespace qdmx
