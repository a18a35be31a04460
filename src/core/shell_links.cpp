#include "core/shell_links.h"

namespace qdmx {

ShellLinks& shellLinks() {
  static ShellLinks links;
  return links;
}

}  // namespace qdmx
