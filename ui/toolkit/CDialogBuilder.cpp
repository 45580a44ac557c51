/*
 * Turns layout XML into a tree of controls. Create loads the text and hands it to CreateFromText,
 * which parses it, passes window settings to the manager through ParseWindow, and then lets
 * ParseControl build the tree recursively from the first control element. Settings must come
 * before controls, because each control takes the default attributes of its tag while it is built.
 * A build that fails returns null and leaves the reason in m_lastError, whereas an unknown tag
 * below the root merely drops that branch.
 */
#include "ui/toolkit/CDialogBuilder.h"

#include <tinyxml2.h>

#include <QDebug>

#include "ui/toolkit/AttributeParsing.h"
#include "ui/toolkit/CButtonUI.h"
#include "ui/toolkit/CCheckBoxUI.h"
#include "ui/toolkit/CContainerUI.h"
#include "ui/toolkit/CEditUI.h"
#include "ui/toolkit/CHorizontalLayoutUI.h"
#include "ui/toolkit/CLabelUI.h"
#include "ui/toolkit/CListContainerElementUI.h"
#include "ui/toolkit/CListHeaderItemUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/COptionUI.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CTabLayoutUI.h"
#include "ui/toolkit/CTextUI.h"
#include "ui/toolkit/CVerticalLayoutUI.h"
#include "ui/toolkit/TextCodec.h"

namespace toolkit {

namespace {

// A missing attribute and an empty one both come back as an empty string, so callers rely on the
// fallbacks of the parsing functions.
std::string Attr(const tinyxml2::XMLElement* e, const char* name) {
  const char* value = e->Attribute(name);
  return value ? Utf8ToAnsiText(value) : std::string();
}

}  // namespace

// Tags are matched exactly, including case. Each call allocates a new control that the caller must
// take over; null sends ParseControl on to the callback.
CControlUI* CDialogBuilder::CreateKnownControl(const std::string& tag) {
  if (tag == "Control") return new CControlUI();
  if (tag == "Label") return new CLabelUI();
  if (tag == "Text") return new CTextUI();
  if (tag == "Button") return new CButtonUI();
  if (tag == "Option") return new COptionUI();
  if (tag == "CheckBox") return new CCheckBoxUI();
  if (tag == "Edit") return new CEditUI();
  if (tag == "Container") return new CContainerUI();
  if (tag == "VerticalLayout") return new CVerticalLayoutUI();
  if (tag == "HorizontalLayout") return new CHorizontalLayoutUI();
  if (tag == "TabLayout") return new CTabLayoutUI();
  if (tag == "List") return new CListUI();
  if (tag == "ListHeader") return new CListHeaderUI();
  if (tag == "ListHeaderItem") return new CListHeaderItemUI();
  if (tag == "ListContainerElement") return new CListContainerElementUI();
  if (tag == "ListLabelElement") return new CListLabelElementUI();
  return nullptr;
}

CControlUI* CDialogBuilder::Create(const std::string& xmlFile, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent) {
  std::string text;
  if (!CPaintManagerUI::LoadResource(xmlFile, text)) {
    m_lastError = "layout \"" + AnsiToUtf8Text(xmlFile) + "\" is not in the skin package";
    return nullptr;
  }
  CControlUI* root = CreateFromText(text, callback, manager, parent);
  if (!root) qDebug().noquote() << "toolkit:" << QString::fromStdString(AnsiToUtf8Text(xmlFile)) << QString::fromStdString(m_lastError);
  return root;
}

// The callback is stored for the recursion in ParseControl. The XML document is local, so element
// pointers are valid only during this call and nothing may keep them.
CControlUI* CDialogBuilder::CreateFromText(const std::string& xmlText, IDialogBuilderCallback* callback,
                                           CPaintManagerUI* manager, CControlUI* parent) {
  m_pCallback = callback;
  m_lastError.clear();
  tinyxml2::XMLDocument document;
  if (document.Parse(xmlText.data(), xmlText.size()) != tinyxml2::XML_SUCCESS) {
    m_lastError = std::string("malformed layout: ") + (document.ErrorStr() ? document.ErrorStr() : "");
    return nullptr;
  }
  tinyxml2::XMLElement* top = document.RootElement();
  if (!top) {
    m_lastError = "empty layout";
    return nullptr;
  }
  tinyxml2::XMLElement* rootElement = top;
  if (std::string(top->Name()) == "Window") {
    // A layout built into a window that already has one (a page, a row) keeps that
    // window's size, caption and shape.
    const bool topLevel = manager && !manager->GetRoot() && manager->GetBuildDepth() == 0;
    if (manager) ParseWindow(top, manager, topLevel);
    rootElement = nullptr;
    // The first child that is not a settings element becomes the root, and its later siblings are
    // not built: with Font, VerticalLayout, Label, only the VerticalLayout is used.
    for (auto* child = top->FirstChildElement(); child; child = child->NextSiblingElement()) {
      const std::string name = child->Name();
      if (name != "Font" && name != "Default" && name != "Image" && name != "Style") {
        rootElement = child;
        break;
      }
    }
    if (!rootElement) {
      m_lastError = "layout has no control";
      return nullptr;
    }
  }
  // BeginBuild and EndBuild bracket the recursion, so a build started from inside it, for instance
  // by the callback, can be told from a top-level one although no root is set yet. EndBuild runs
  // before the null check so that a failed build is closed too.
  if (manager) manager->BeginBuild();
  CControlUI* root = ParseControl(rootElement, manager);
  if (manager) manager->EndBuild();
  if (!root) {
    if (m_lastError.empty()) m_lastError = std::string("unknown root tag ") + rootElement->Name();
    return nullptr;
  }
  // A parent that is not a container is ignored; the root is returned in either case.
  if (parent) {
    if (auto* container = dynamic_cast<CContainerUI*>(parent)) container->Add(root);
  }
  return root;
}

// Fonts and default lists are taken from nested layouts too; only the attributes of the Window
// element depend on applyWindowAttributes.
void CDialogBuilder::ParseWindow(tinyxml2::XMLElement* window, CPaintManagerUI* manager, bool applyWindowAttributes) {
  if (applyWindowAttributes) {
    for (const tinyxml2::XMLAttribute* a = window->FirstAttribute(); a; a = a->Next()) {
      if (!manager->SetWindowAttribute(a->Name(), Utf8ToAnsiText(a->Value())))
        qDebug().noquote() << "toolkit: window attribute" << a->Name() << "ignored";
    }
  }
  for (auto* child = window->FirstChildElement(); child; child = child->NextSiblingElement()) {
    const std::string name = child->Name();
    if (name == "Font") {
      const std::string face = Attr(child, "name");
      const int size = ParseInt(Attr(child, "size"), 12);
      const bool bold = ParseBool(Attr(child, "bold"));
      const bool underline = ParseBool(Attr(child, "underline"));
      const bool italic = ParseBool(Attr(child, "italic"));
      manager->AddFont(face, size, bold, underline, italic);
      if (ParseBool(Attr(child, "default"))) manager->SetDefaultFont(face, size, bold, underline, italic);
    } else if (name == "Default") {
      const std::string control = Attr(child, "name");
      if (!control.empty()) manager->AddDefaultAttributeList(control, Attr(child, "value"));
    }
  }
}

// Builds one element and everything below it. Null means that neither the known tags nor the
// callback supplied a control, and the element's children are then not visited.
CControlUI* CDialogBuilder::ParseControl(tinyxml2::XMLElement* element, CPaintManagerUI* manager) {
  const std::string tag = element->Name();
  CControlUI* control = CreateKnownControl(tag);
  // The callback is asked only after the known tags, so it can add tags but not replace a built-in
  // one.
  if (!control && m_pCallback) control = m_pCallback->CreateControl(tag);
  if (!control) {
    qDebug().noquote() << "toolkit: unknown tag" << QString::fromStdString(tag) << "skipped";
    return nullptr;
  }
  // The manager comes first: attributes such as scroll bars read its default lists.
  if (manager) control->SetManager(manager, nullptr, false);
  // Defaults go on before the element's own attributes, so the latter win: a default height of 30
  // followed by a height of 20 on the element ends as 20. The manager was set with init false, so
  // DoInit does not run before the attributes are in place.
  if (manager) {
    const std::string defaults = manager->GetDefaultAttributeList(tag);
    if (!defaults.empty()) control->ApplyAttributeList(defaults);
  }
  for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next())
    control->SetAttribute(a->Name(), Utf8ToAnsiText(a->Value()));
  auto* container = dynamic_cast<CContainerUI*>(control);
  // A child is complete, with its attributes and its own children, before it is added.
  for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
    CControlUI* item = ParseControl(child, manager);
    if (!item) continue;
    // Children of a control that cannot hold any are still built, then deleted here because
    // nothing would own them.
    if (container) container->Add(item);
    else delete item;
  }
  return control;
}

}  // namespace toolkit
