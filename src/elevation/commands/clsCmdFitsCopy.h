#pragma once
// Fitting copy (code 32, 建具コピー): the picked fitting's drawing follows the
// cursor; the placing click puts a copy there as a new fitting group under
// the picked fitting's parent, with the picked record, and deducts the
// fitting's term from every wall take-off under the copy.
#include <QStringList>

#include "elevation/commands/fits_drag_command.h"

namespace qdmx {

class clsCmdFitsCopy : public FitsDragCommand {
 public:
  clsCmdFitsCopy();

  // The wall take-off items (finish category E) whose lines, hatches or
  // paints on layer "Area" lie in the box or whose outline holds the box's
  // centre; each once.
  static QStringList wallsInBox(cad::CadControl& view, double x1, double y1, double x2, double y2);

  const QString& newGroup() const { return cNew_; }

 protected:
  bool place(VertViewIf* Form, cad::CadControl& view, double x, double y) override;
  bool confirms(const QString& cValue) const override;

 private:
  QString cNew_;
};

}  // namespace qdmx
