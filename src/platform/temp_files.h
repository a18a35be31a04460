#pragma once
// Fixed temporary names (cliptmp.bmp, tmp.hzp, CAD.Tmp, COPY.VMP, page images)
// live in a folder private to this process: created on first use with mode
// 0700 under the system temp folder, removed with everything in it at exit.
#include <QString>

namespace qdmx {

// The private folder (no trailing "/"); empty when it could not be created.
QString privateTempDir();
// name inside the private folder; empty when name is not a plain file name
// (see isSafeBaseName) or the folder is unavailable.
QString tempPath(const QString& name);

}  // namespace qdmx
