#pragma once
// The PDF page reader as the measuring program opens it: its previews set
// up as the drawing view, zoomed and scrolled by the view keys, the wheel
// turned towards the user zooming in, and its placement kept in system.ini
// per command that opened it.
class QWidget;

namespace qdmx::cad {
class CadControl;
}

namespace qdmx::measure {

// PageUp zooms in to 0.8, PageDown out to 1.2 about the centre; the arrows
// move the window by a tenth of its width or height. Other keys do
// nothing. 0.
int PDFIO_ViewKeyDown(cad::CadControl& view, int KeyCode, int Shift);
// Restores (bRead) or stores the form's size, position and read mode in
// system.ini under "caption(name)-ID:" and the last command's code. A
// position off the screen is centred on the drawing window.
bool PDFIO_FormSetting(bool bRead, QWidget* form);
// Puts the above into the reader for this program (at start).
void Measure_InstallPdfReader();

}  // namespace qdmx::measure
