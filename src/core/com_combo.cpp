/*
 * Fills combo boxes of dialogs: Com_SetImage replaces the items a box holds, whereas SetFont
 * appends to them without clearing first.
 */
#include "core/com_combo.h"

#include <QComboBox>
#include <QFontDatabase>

namespace qdmx {

bool Com_SetImage(QComboBox& combo, const QList<QIcon>& images) {
  combo.clear();
  for (qsizetype i = 0; i < images.size(); ++i)
    combo.addItem(images[i], QString(), static_cast<int>(i + 1));
  return true;
}

bool SetFont(QComboBox& combo) {
  combo.addItems(QFontDatabase::families());
  return true;
}

}  // namespace qdmx
