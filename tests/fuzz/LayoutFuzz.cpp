// A layout file of the skin package, built into controls for a paint manager.
#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CDialogBuilder.h"
#include "ui/toolkit/CPaintManagerUI.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  toolkit::CPaintManagerUI manager;
  toolkit::CDialogBuilder builder;
  toolkit::CControlUI* root =
      builder.CreateFromText(std::string(reinterpret_cast<const char*>(data), size), nullptr, &manager);
  delete root;
  return 0;
}
