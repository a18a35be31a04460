/*
 * Looks up the link table in the program context at every call.
 */
#include "core/shell_links.h"

#include "core/program_context.h"

namespace qdmx {

ShellLinks& shellLinks() { return ctx().part<ShellLinks>(); }

}  // namespace qdmx
