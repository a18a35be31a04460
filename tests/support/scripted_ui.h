#pragma once
// Scope guard for tests: installs a scripted UI host whose failures are test
// failures, and at the end of the scope fails the test for every queued
// answer that was not used.
//
//   qdmx::test::ScriptedUi ui;
//   ui.queueAnswer(qdmx::vbYes);
//   ui.queueDialog("frmRoomData").set("txtRoomName", "居間").press("cmdOK");
#include <gtest/gtest.h>

#include "platform/ui_script_host.h"

namespace qdmx::test {

class ScriptedUi : public ScriptedUiHost {
 public:
  ScriptedUi() {
    setFailureHandler([](const QString& why) { ADD_FAILURE() << why.toStdString(); });
    previous_ = setUiHost(this);
  }
  ~ScriptedUi() override {
    for (const QString& left : leftovers()) ADD_FAILURE() << "unused UI answer: " << left.toStdString();
    setUiHost(previous_);
  }
  ScriptedUi(const ScriptedUi&) = delete;
  ScriptedUi& operator=(const ScriptedUi&) = delete;

 private:
  UiHost* previous_ = nullptr;
};

}  // namespace qdmx::test
