#pragma once

// Qt keys and modifiers as the Windows values the programs' key tables are
// written in: virtual-key codes (Enter 13, Esc 27, F8 119 ...) and the shift
// state of mouse and key events (Shift 1, Ctrl 2, Alt 4).

#include <Qt>

class QKeyEvent;

namespace qdmx::cad {

// The virtual-key code of a Qt key, 0 when it has none. Keypad keys (with
// Qt::KeypadModifier) give the numeric-pad codes (plus 107, minus 109 ...).
int qtKeyToVk(int qtKey, Qt::KeyboardModifiers mods);

// Shift 1, Ctrl 2, Alt 4, added together.
int shiftState(Qt::KeyboardModifiers mods);

// The character code of a key press (Enter 13, Esc 27, Backspace 8, 'A' 65
// ...), 0 when the key types nothing.
int keyAscii(const QKeyEvent& e);

}  // namespace qdmx::cad
