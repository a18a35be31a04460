/*
 * Owns the single program context and hands it out. It is created on first use, can be swapped as
 * a whole, and the scoped class swaps in a fresh one and restores the old one.
 */
#include "core/program_context.h"

#include "core/cmd_command.h"

namespace qdmx {

namespace {
std::unique_ptr<ProgramContext>& current() {
  static std::unique_ptr<ProgramContext> c;
  return c;
}
}  // namespace

ProgramContext& ctx() {
  auto& c = current();
  if (!c) c = std::make_unique<ProgramContext>();
  return *c;
}

// The old context is moved out before the new one goes in. The caller owns it, and references from
// ctx() to it die with it.
std::unique_ptr<ProgramContext> installContext(std::unique_ptr<ProgramContext> next) {
  auto& c = current();
  std::unique_ptr<ProgramContext> prev = std::move(c);
  c = next ? std::move(next) : std::make_unique<ProgramContext>();
  return prev;
}

ScopedProgramContext::ScopedProgramContext() : saved_(installContext(nullptr)) {}

ScopedProgramContext::~ScopedProgramContext() {
  // A context that was never created before stays absent; ctx() makes one anew.
  installContext(std::move(saved_));
}

short GetDevViewFlag() { return ctx().DevViewFlag; }

void SetDevViewFlag(short flag) { ctx().DevViewFlag = flag; }

void Main_SetCommandLine(const QStringList& words) { ctx().CommandLine = words; }
QStringList Main_CommandLine() { return ctx().CommandLine; }

}  // namespace qdmx
