// View mode, layer restacking, group text and element centres.
#include <gtest/gtest.h>

#include "support/fake_windows.h"

#include <map>

#include "cad/view/cad_control.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/tor_services.h"

namespace qdmx {
namespace {


// Exercises four services on small drawings: the view mode, the restacking of layers, the lookups
// of a group's text and of a centre, and the mode caption. The mode and caption tests set up the
// program context, from which the services take the drawing and the windows; the others pass the
// view directly. The expected mode comes from the drawing's own mode value together with the state
// of the window.
TEST(TorServices, ViewModeFromDrawingAndWindow) {
  ScopedProgramContext scope;
  cad::CadControl plan;
  test::FakeVertView w;
  ctx().CBView = &plan;
  ctx().VertView = &w;
  EXPECT_EQ(Tor_GetViewMode(), 0);
  w.viewMode = 1;
  EXPECT_EQ(Tor_GetViewMode(), -1);
  // A drawing mode of 1 wins over the window: the result is 1 whether the window says 1 or 0.
  // Without it, a window mode of 1 gives -1.
  plan.SetUserAreaInt(VMP_SYSTEM_MODE, 1);
  EXPECT_EQ(Tor_GetViewMode(), 1);
  w.viewMode = 0;
  EXPECT_EQ(Tor_GetViewMode(), 1);
}

TEST(TorServices, RestackPutsPaintsUnderOutlinesAndFiguresOnTop) {
  cad::CadControl v;
  Com_InitLayer(v);
  Com_SetLayer(v, QStringLiteral("Leng"));
  // The elements are created in the order length, outline, paint, area, under, which is not the
  // expected stacking, so creation order alone cannot pass.
  const int32_t leng = v.AddLine(0, 0, 10, 0);
  Com_SetLayer(v, QStringLiteral("Room"));
  const int32_t outline = v.AddLine(0, 0, 10, 10);
  const int32_t paint = v.AddPaintPoly(4, {0, 10, 10, 0}, {0, 0, 10, 10}, 0xFF);
  Com_SetLayer(v, QStringLiteral("Area"));
  const int32_t area = v.AddLine(0, 5, 10, 5);
  Com_SetLayer(v, QStringLiteral("Read"));
  const int32_t under = v.AddLine(0, 1, 10, 1);
  // An element number of 0 means that the element was not added.
  ASSERT_TRUE(leng && outline && paint && area && under);
  Tor_RestackLayers(v);
  // Drawn later = nearer the front.
  const auto order = [&](int32_t e) { return v.GetDrawOrder(e); };
  EXPECT_LT(order(under), order(paint));
  EXPECT_LT(order(paint), order(outline));
  EXPECT_LT(order(outline), order(area));
  EXPECT_LT(order(area), order(leng));
}

TEST(TorServices, GroupTextAndCentre) {
  cad::CadControl v;
  v.SetCurrentGroup(QStringLiteral("_R1"));
  const int32_t a = v.AddLine(0, 0, 100, 0);
  const int32_t b = v.AddLine(100, 0, 100, 300);
  const int32_t t = v.AddString(1, 50, 50, QStringLiteral("居間"));
  v.SetCurrentGroup(QString());
  int32_t elm = 0;
  ASSERT_TRUE(Tor_GetGroupTextElm(v, QStringLiteral("_R1"), elm));
  EXPECT_EQ(elm, t);
  EXPECT_FALSE(Tor_GetGroupTextElm(v, QStringLiteral("_R2"), elm));
  // A failed search overwrites the earlier hit with -1.
  EXPECT_EQ(elm, -1);

  double x = 0, y = 0;
  // The centre is that of the common box, 0 to 100 by 0 to 300. The mean of the two line centres
  // would be (75, 75).
  ASSERT_TRUE(Tor_GetElmsCenter(v, {a, b}, 2, x, y));
  EXPECT_DOUBLE_EQ(x, 50);
  EXPECT_DOUBLE_EQ(y, 150);
  ASSERT_TRUE(Tor_GetElmsCenter(v, {a}, 5, x, y));  // the count never reads past the list
  EXPECT_DOUBLE_EQ(x, 50);
  EXPECT_DOUBLE_EQ(y, 0);
}


TEST(TorServices, ModeCaptionShowsTheButtonsOfTheMode) {
  ScopedProgramContext scope;
  cad::CadControl plan;
  test::FakeMainWindow bar;
  ctx().CBView = &plan;
  ctx().frmMain = &bar;
  // Set beforehand to show that the caption call leaves button 13 as it is.
  bar.shown[13] = true;

  // The return value is the view mode. The argument 1 hides the editing buttons checked here.
  EXPECT_EQ(Tor_SetModeCaption(1), 0);  // development display of a plan drawing
  EXPECT_FALSE(bar.shown[0]);
  EXPECT_FALSE(bar.shown[1]);
  EXPECT_FALSE(bar.shown[12]);
  EXPECT_FALSE(bar.shown[19]);
  EXPECT_TRUE(bar.shown[15]);
  EXPECT_TRUE(bar.shown[100]);
  EXPECT_EQ(bar.label, QStringLiteral("図面：平面モード"));

  Tor_SetModeCaption(0);
  EXPECT_TRUE(bar.shown[1]);
  EXPECT_TRUE(bar.shown[18]);
  EXPECT_TRUE(bar.shown[100]);

  plan.SetUserAreaInt(VMP_SYSTEM_MODE, 1);  // an elevation drawing
  // The same argument gives another set of buttons for an elevation: button 1 is shown and 100 is
  // hidden.
  Tor_SetModeCaption(1);
  EXPECT_TRUE(bar.shown[1]);
  EXPECT_FALSE(bar.shown[100]);
  EXPECT_EQ(bar.label, QStringLiteral("図面：立面モード"));
  EXPECT_TRUE(bar.shown[13]);  // never touched
  // count() asks without creating an entry, which reading with [] would do on a map.
  EXPECT_EQ(bar.shown.count(14), 0u);
}

}  // namespace
}  // namespace qdmx
