#pragma once
// Fillers for two kinds of combo boxes of the dialogs.
#include <QIcon>
#include <QList>

class QComboBox;

namespace qdmx {

// One item per image, empty text, data the image's 1-based index; always True.
bool Com_SetImage(QComboBox& combo, const QList<QIcon>& images);
// Adds the name of every screen font, in the order the system lists them; always True.
bool SetFont(QComboBox& combo);

}  // namespace qdmx
