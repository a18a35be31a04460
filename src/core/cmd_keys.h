#pragma once
// The keyboard front end of the command manager: view keys and wheel,
// the typed-entry buffer ("A", a number, Enter), and the Shift angle steps.
#include <QString>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

// Key codes in the Windows numbering the views report.
enum VkKey : short {
  kVkBack = 8,
  kVkReturn = 13,
  kVkEscape = 27,
  kVkPrior = 33,  // Page Up
  kVkNext = 34,   // Page Down
  kVkLeft = 37,
  kVkUp = 38,
  kVkRight = 39,
  kVkDown = 40,
  kVkF8 = 119,
  kVkF9 = 120,
  kVkF10 = 121,
};

// Shift step of the angle constraint: none -> 90° -> 45° -> none. The views
// call it for every key going down with shift state 1 or 3, whether or not
// they accept input.
void Cmd_ChangeAngleMode();

// Keys of a view that accepts input: Esc cancels, Page Up / Page Down zoom
// about the centre, the arrows pan by a tenth, F8 / F9 / F10 send events.
void Cmd_OnKeyDown(cad::CadControl* view, short nKeyCode, short nShift);

// A wheel turn of a view as Page Up or Page Down, by [Wheel] UPDOWN of
// System.Ini in the program folder.
short Cmd_WheelKey(int nDelta);
void Cmd_OnWheel(cad::CadControl* view, int nDelta);

// Every key press of the drawing window but Enter: the typed-entry buffer.
void Cmd_OnKeyPress(short nKeyAscii);
// The plan view's own key press, after the drawing window's: a typed entry
// must start with "A"; Enter sends the number as event 4, else a plain Enter.
void Cmd_PlanKeyPress(short nKeyAscii, bool bAcceptsInput);
// The elevation view's key press: Enter always sends a plain Enter.
void Cmd_ElevKeyPress(short nKeyAscii);

// The typed-entry buffer and the prompt saved before its first character.
QString Cmd_GetKeyBuffer();
QString Cmd_GetKeySavedPrompt();

}  // namespace qdmx
