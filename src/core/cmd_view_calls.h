#pragma once
// The command manager's calls on the two drawing views. Each one does nothing
// while the view it needs is not set in the program context.

namespace qdmx {

// Removes grip set 0 of the plan view (the grips of a picked comment).
void cmdResetGrip();
// Closes an undo step on the elevation view and then on the plan view (the
// two share one history); true when the step changed the drawing.
bool cmdBeginUndoStep();
// The same, by a command that has changed the drawing through a dialog: when
// the step holds a change, the menu item 元に戻す offers it.
void cmdEndChange();
// After a drawing is opened: what the open set up (layer table, system area)
// is the drawing as loaded, so both views forget it and 元に戻す is off.
void cmdForgetChanges();
// Switches the angle constraint of the active view on (from the base point
// with the current step) or off.
void cmdSetAngleConstraint(bool on);
// The 90° rotation menu items are enabled only while no room group exists.
void cmdUpdateRotateMenus();
// The comment pick with no command running; always False.
bool Cmd_PickString(double x, double y);

}  // namespace qdmx
