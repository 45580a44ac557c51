#pragma once
// Base of the script tests: a program folder, a recorder of the status line, and scripts
// run by the real engine with a small check helper. A script calls
//   check(label, R(call(...)), R(expected...))
// which compares the number of results and each result's type, number subtype and value,
// so "no result" differs from nil and 5.0 differs from 5.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/NotifyUser.h"
#include "tests/support/TestFolder.h"

namespace testing_support {

class RecordingNotices : public app::NotifyHandler {
 public:
  void ShowStatusLine(const std::string& text) override;
  void ShowBalloon(const std::string&) override {}
  void ShowMessageBox(const std::string&) override {}
  std::vector<std::string> StatusLines() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> statusLines_;
};

class LuaScriptTest : public ::testing::Test {
 protected:
  LuaScriptTest();
  ~LuaScriptTest() override;

  // Writes the check helper and the body to folder + relative and loads it.
  bool Load(const std::string& body, const std::string& relative = "script.txt");
  // Every failed check of the loaded script becomes a test failure.
  void ExpectChecksPassed();
  // Calls a global function of the state with text arguments, under the script lock,
  // as a conversion worker does. Results come back through tostring; false when the
  // call raised an error (its message is the one result).
  bool CallGlobal(const std::string& name, const std::vector<std::string>& arguments,
                  std::vector<std::string>& results);

  TestFolder folder;
  RecordingNotices notices;
};

}  // namespace testing_support
