// The exchange file operations as members of the control, so that callers
// write them as on any other control call. Each records its outcome for
// LastFileError and brackets the work with progress at 0 and 100, so that a
// progress window opened around a load is always closed at 100.

#include "cad/view/cad_control.h"

#include "cad/document/native_file.h"
#include "cad/io/dxf_io.h"
#include "cad/io/jww_io.h"
#include "cad/io/sxf_io.h"

#include <new>

namespace qdmx::cad {

namespace {

template <typename Fn>
bool runFileCall(CadControl& ctl, QString* error, Fn&& fn) {
    QString why;
    ctl.reportProgress(0);
    bool ok = false;
    try {
        ok = fn(&why);
    } catch (const std::bad_alloc&) {
        // a file too large for the memory left is refused, not a crash
        ok = false;
        why = QStringLiteral("not enough memory to read the file");
    }
    if (ok) {
        why.clear();
    } else if (why.isEmpty()) {
        why = QStringLiteral("the file could not be processed");
    }
    native::setLastFileError(ctl, why);
    if (error) *error = why;
    ctl.reportProgress(100);
    return ok;
}

}  // namespace

bool CadControl::LoadDXFFile(const QString& path, QString* error) {
    return runFileCall(*this, error, [&](QString* why) { return qdmx::cad::LoadDXFFile(*this, path, why); });
}

bool CadControl::LoadJwcFile(const QString& path, QString* error) {
    return runFileCall(*this, error, [&](QString* why) { return qdmx::cad::LoadJwcFile(*this, path, why); });
}

bool CadControl::LoadSXFFile(const QString& path, QString* error) {
    return runFileCall(*this, error, [&](QString* why) { return qdmx::cad::LoadSXFFile(*this, path, why); });
}

bool CadControl::SaveDXFFile(const QString& path, QString* error) {
    return runFileCall(*this, error, [&](QString* why) { return qdmx::cad::SaveDXFFile(*this, path, why); });
}

bool CadControl::SaveJWCFile(const QString& path, QString* error) {
    return runFileCall(*this, error, [&](QString* why) { return qdmx::cad::SaveJWCFile(*this, path, why); });
}

bool CadControl::SaveSXFFile(const QString& path, QString* error) {
    return runFileCall(*this, error, [&](QString* why) { return qdmx::cad::SaveSXFFile(*this, path, why); });
}

bool CadControl::SetDXFImportLayer(const QStringList& srcNames, const QStringList& dstNames) {
    return qdmx::cad::SetDXFImportLayer(*this, srcNames, dstNames);
}

void CadControl::ClearDXFImportLayer() { qdmx::cad::ClearDXFImportLayer(*this); }

bool CadControl::SetJWCImportLayer(const std::vector<int>& map) { return qdmx::cad::SetJWCImportLayer(*this, map); }

bool CadControl::SetJWCImportLayer(int upperIndex, const std::vector<int>& map) {
    return qdmx::cad::SetJWCImportLayer(*this, upperIndex, map);
}

void CadControl::ClearJWCImportLayer() { qdmx::cad::ClearJWCImportLayer(*this); }

QString CadControl::LastFileError() const { return qdmx::cad::LastFileError(*this); }

}  // namespace qdmx::cad
