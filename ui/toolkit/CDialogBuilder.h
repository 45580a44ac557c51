#pragma once
// Builds a control tree from a layout file of the skin package. The Window element's
// attributes, fonts and default attribute lists go to the paint manager; unknown tags are
// offered to the callback.
#include <string>

#include "ui/toolkit/UIEvents.h"

namespace tinyxml2 {
class XMLElement;
}

namespace toolkit {

class CControlUI;
class CPaintManagerUI;

class CDialogBuilder {
 public:
  // Null when the file is missing from the package or is not well-formed XML.
  CControlUI* Create(const std::string& xmlFile, IDialogBuilderCallback* callback = nullptr,
                     CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
  CControlUI* CreateFromText(const std::string& xmlText, IDialogBuilderCallback* callback = nullptr,
                             CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
  // Why the last build gave nothing.
  const std::string& GetLastError() const { return m_lastError; }

  // A control of a known tag ("Button", "List", ...), or null.
  static CControlUI* CreateKnownControl(const std::string& tag);

 private:
  CControlUI* ParseControl(tinyxml2::XMLElement* element, CPaintManagerUI* manager);
  void ParseWindow(tinyxml2::XMLElement* window, CPaintManagerUI* manager, bool applyWindowAttributes);

  IDialogBuilderCallback* m_pCallback = nullptr;
  std::string m_lastError;
};

}  // namespace toolkit
