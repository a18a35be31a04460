#pragma once
// Current attributes of a view for a kind of drawn thing, from the drawing's
// settings: plan values in plan drawings, elevation values in elevation drawings.

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

enum PartCategory : short {
  kPartRoom = 0,
  kPartArea = 1,     // also every part of no other category
  kPartLength = 2,
  kPartFloor = 3,
  kPartSkirting = 4,
  kPartWall = 5,
  kPartCeiling = 6,
  kPartCornice = 7,
  kPartBeam = 8,
  kPartGridLine = 9,  // drawn with the fittings settings
  kPartFits = 10,
  kPartDepth = 11,
  kPartText = 12,     // no settings of its own
};

// Colour, line, text and hatch attributes of the category; always True.
// Categories outside 0 to 11 set only the text angle and an empty hatch.
bool Com_SetElmAttr(cad::CadControl& view, short nCategory);
// Line type, width and hatch of a hatched category (1, 3, 4, 5, 6, 8); False
// and nothing changed for any other. A hatch whose scale comes out at 0 or
// below is not set: the view gets no hatch pattern.
bool Com_SetHatchAttr(cad::CadControl& view, short nCategory);

// Text sizes the program gives (room names 80 by 50, formula texts 25, ...)
// are in twentieths of a paper millimetre at the drawing's scale
// (VMP_SYSTEM_SCALE of the plan drawing; 1:100 while it is unset). The text
// is stored at that true size, so the view, printing and every writer show
// it alike, and a later change of scale leaves it as placed.
inline constexpr double kTextUnitPaperMm = 0.05;
double Com_TextSize(const cad::CadControl& view, double units);
// TextHeight and TextWidth of the view from sizes in those units.
void Com_SetTextSize(cad::CadControl& view, double heightUnits, double widthUnits);

}  // namespace qdmx
