// Combo box fillers.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPixmap>

#include "core/com_combo.h"

namespace qdmx {
namespace {

// Com_SetImage replaces the old entries. Its items have no text, and their data counts from 1, so
// the item at index 2 holds 3.
TEST(ComCombo, ImagesAndFonts) {
  QComboBox combo;
  combo.addItem(QStringLiteral("old"));
  QPixmap p(8, 8);
  p.fill(Qt::red);
  ASSERT_TRUE(Com_SetImage(combo, {QIcon(p), QIcon(p), QIcon(p)}));
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(0), QString());
  EXPECT_EQ(combo.itemData(2).toInt(), 3);
  QComboBox fonts;
  ASSERT_TRUE(SetFont(fonts));
  EXPECT_GT(fonts.count(), 0);
}

}  // namespace
}  // namespace qdmx
