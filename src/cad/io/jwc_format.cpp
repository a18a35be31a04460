#include "cad/io/jww_reader.h"
#include "cad/io/jww_writer.h"

namespace qdmx::cad::jww {

bool readJwc(std::string_view, Drawing&, QString* error) {
  if (error) *error = QStringLiteral("JWC is not read yet");
  return false;
}

QByteArray writeJwc(const Drawing&, QString*) { return {}; }

}  // namespace qdmx::cad::jww
