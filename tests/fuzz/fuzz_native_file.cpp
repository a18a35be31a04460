// fuzz-links: qdmx_cad_document
//
// The native file loader on arbitrary bytes: it must never crash, and a
// refused file must leave the drawing exactly as it was.

#include "cad/document/cad_document.h"
#include "cad/document/native_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

using namespace qdmx::cad;

namespace {

const QString& inputPath() {
    static const QString p =
        QDir::temp().filePath(QStringLiteral("fuzz_native_file_%1.VMP").arg(QCoreApplication::applicationPid()));
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        QFile f(inputPath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    CadDocument doc;
    const int32_t a = doc.AddLine(0, 0, 10, 0);
    doc.SetElmUserAreaInt(a, 4, 1234);
    doc.SetUserAreaLong(0, 99);
    const bool loaded = doc.LoadFile(inputPath());
    QFile::remove(inputPath());
    if (!loaded) {
        if (doc.elementCount() != 1 || doc.lastElmNo() != a || doc.GetElmUserAreaInt(a, 4) != 1234 ||
            doc.GetUserAreaLong(0) != 99 || LastFileError(doc).isEmpty())
            std::abort();
        return 0;
    }
    // what loaded can be saved and read back
    QByteArray bytes;
    QString error;
    if (!native::writeDrawing(doc, bytes, error)) std::abort();
    CadDocument again;
    if (!native::readDrawing(bytes, again, error)) std::abort();
    if (again.elementCount() != doc.elementCount()) std::abort();
    return 0;
}
