#pragma once
// One fake of each window interface for tests that run commands without the
// real windows: every call is recorded in a public member.
#include <QString>

#include <map>

#include "core/program_context.h"

namespace qdmx::test {

class FakeMainWindow : public MainWindowIf {
 public:
  void setPrompt(const QString& t) override { text = t; }
  QString prompt() const override { return text; }
  void setRotateMenusEnabled(bool on) override {
    rotate = on ? 1 : 0;
    ++rotateCalls;
  }
  void setUndoMenuEnabled(bool on) override {
    undo = on ? 1 : 0;
    ++undoCalls;
  }
  void setToolButtonVisible(int index, bool visible) override { shown[index] = visible; }
  void setModeLabel(const QString& t) override { label = t; }
  void SetMenuVisible(short nState) override { menuState = nState; }

  QString text;            // the prompt line
  int rotate = -1;         // the 90° menus: -1 never set, else 0 or 1
  int rotateCalls = 0;
  int undo = -1;           // 元に戻す: -1 never set, else 0 or 1
  int undoCalls = 0;
  std::map<int, bool> shown;  // toolbar buttons by index
  QString label;           // the mode label
  short menuState = -1;    // the last SetMenuVisible state
};

class FakeVertView : public VertViewIf {
 public:
  void CBEnable() override { ++enabled; }
  short GetActiveCB() const override { return activeCB; }
  short GetViewMode() const override { return viewMode; }
  void SetFocus() override { ++focused; }

  short activeCB = 0;  // 1 while the elevation view is the active one
  short viewMode = 0;  // 1 development display
  int enabled = 0;     // CBEnable calls
  int focused = 0;     // SetFocus calls
};

}  // namespace qdmx::test
