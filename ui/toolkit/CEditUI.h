#pragma once
// A one-line text entry drawn by the toolkit: typing, Backspace/Delete, arrows, Home/End;
// "textchanged" on each change, "return" on Return.
#include <QString>

#include "ui/toolkit/CLabelUI.h"

namespace toolkit {

class CEditUI : public CLabelUI {
 public:
  CEditUI();
  std::string GetClass() const override { return "EditUI"; }

  bool IsReadOnly() const { return m_bReadOnly; }
  // A read-only edit only shows a value; it is no Tab stop.
  bool IsFocusable() const override { return !m_bReadOnly; }
  void SetReadOnly(bool readOnly);
  bool IsPasswordMode() const { return m_bPasswordMode; }
  void SetPasswordMode(bool password);
  int GetMaxChar() const { return m_iMaxChar; }
  void SetMaxChar(int maxChar) { m_iMaxChar = maxChar; }
  void SetText(const std::string& text) override;

  void DoEvent(TEventUI& event) override;
  void SetAttribute(const std::string& name, const std::string& value) override;
  void PaintText(QPainter& painter) override;

 private:
  void ReplaceText(const QString& text, int caret);

  bool m_bReadOnly = false;
  bool m_bPasswordMode = false;
  int m_iMaxChar = 255;
  int m_iCaret = 0;  // in UTF-16 units of the displayed text
};

}  // namespace toolkit
