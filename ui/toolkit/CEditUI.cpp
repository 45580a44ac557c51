/*
 * A single-line text field that edits at a caret. The text is stored in m_sText as ANSI bytes,
 * while the caret counts QString characters, so DoEvent converts the text, changes the copy, and
 * hands it to ReplaceText, which stores it and notifies the window. PaintText draws the text and
 * the caret from the same two fields.
 */
#include "ui/toolkit/CEditUI.h"

#include <QFontMetrics>

#include "ui/toolkit/AttributeParsing.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CRenderEngine.h"
#include "ui/toolkit/TextCodec.h"

namespace toolkit {

CEditUI::CEditUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER; }

void CEditUI::SetReadOnly(bool readOnly) {
  m_bReadOnly = readOnly;
  Invalidate();
}

void CEditUI::SetPasswordMode(bool password) {
  m_bPasswordMode = password;
  Invalidate();
}

// The base class stores the text first, as the caret is then put at its end, counted in characters
// and not in bytes.
void CEditUI::SetText(const std::string& text) {
  CLabelUI::SetText(text);
  m_iCaret = static_cast<int>(AnsiToQString(m_sText).size());
}

// The notification goes out last, so a handler already finds the new text and caret.
void CEditUI::ReplaceText(const QString& text, int caret) {
  m_sText = QStringToAnsi(text);
  m_iCaret = std::clamp(caret, 0, static_cast<int>(text.size()));
  Invalidate();
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
}

void CEditUI::DoEvent(TEventUI& event) {
  if (!IsEnabled() && event.Type != UIEVENT_KILLFOCUS) {
    CLabelUI::DoEvent(event);
    return;
  }
  const QString text = AnsiToQString(m_sText);
  // The edits below index with the caret, so it is first brought back inside the current text.
  m_iCaret = std::clamp(m_iCaret, 0, static_cast<int>(text.size()));
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      SetFocus();
      // A press puts the caret at the end of the text, wherever the click lands.
      m_iCaret = static_cast<int>(text.size());
      Invalidate();
      return;
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_BUTTONUP:
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
      return;
    case UIEVENT_KEYDOWN: {
      if (event.chKey == VK_RETURN) {
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
        return;
      }
      if (event.chKey == VK_LEFT) { m_iCaret = std::max(0, m_iCaret - 1); Invalidate(); return; }
      if (event.chKey == VK_RIGHT) { m_iCaret = std::min(static_cast<int>(text.size()), m_iCaret + 1); Invalidate(); return; }
      if (event.chKey == VK_HOME) { m_iCaret = 0; Invalidate(); return; }
      if (event.chKey == VK_END) { m_iCaret = static_cast<int>(text.size()); Invalidate(); return; }
      // A read-only field still lets the caret move, but the editing keys go on to the label.
      if (m_bReadOnly) break;
      // With the text abc and the caret at 2, the b at index 1 is removed, leaving ac and the
      // caret at 1.
      if (event.chKey == VK_BACK && m_iCaret > 0) {
        QString changed = text;
        changed.remove(m_iCaret - 1, 1);
        ReplaceText(changed, m_iCaret - 1);
        return;
      }
      if (event.chKey == VK_DELETE && m_iCaret < text.size()) {
        QString changed = text;
        changed.remove(m_iCaret, 1);
        ReplaceText(changed, m_iCaret);
        return;
      }
      break;
    }
    case UIEVENT_CHAR:
      // Control characters and 0x7F are not text. The length is tested before the insertion, so a
      // limit of 5 accepts a character at length 4 and refuses one at 5.
      if (!m_bReadOnly && event.chKey >= 0x20 && event.chKey != 0x7F && text.size() < m_iMaxChar) {
        QString changed = text;
        changed.insert(m_iCaret, QChar(static_cast<char16_t>(event.chKey)));
        ReplaceText(changed, m_iCaret + 1);
      }
      return;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

void CEditUI::PaintText(QPainter& painter) {
  std::string shown = m_sText;
  // One star stands for each character, so the caret index also fits the masked text when its
  // position is measured below.
  if (m_bPasswordMode) shown = std::string(static_cast<size_t>(AnsiToQString(m_sText).size()), '*');
  DrawLabelText(painter, shown, CurrentTextColor());
  if (!IsFocused() || m_bReadOnly || !m_pManager) return;
  UiRect rc = m_rcItem;
  rc.Deflate(m_rcTextPadding);
  const QFontMetrics metrics(m_pManager->GetFont(m_iFont));
  const int x = rc.left + metrics.horizontalAdvance(AnsiToQString(shown).left(m_iCaret));
  // The caret is centred vertically: a height of 30 and a font height of 16 give an offset of 7. A
  // font taller than the field starts at the top.
  const int top = rc.top + std::max(0, (rc.GetHeight() - metrics.height()) / 2);
  painter.save();
  painter.setPen(CRenderEngine::Color(CurrentTextColor()));
  painter.drawLine(x, top, x, top + metrics.height());
  painter.restore();
}

void CEditUI::SetAttribute(const std::string& name, const std::string& value) {
  // The name nativebkcolor is accepted without effect, which keeps it from reaching the base class
  // as an unknown attribute.
  if (name == "readonly") SetReadOnly(ParseBool(value));
  else if (name == "password") SetPasswordMode(ParseBool(value));
  else if (name == "maxchar") SetMaxChar(ParseInt(value, 255));
  else if (name == "nativebkcolor") {}
  else CLabelUI::SetAttribute(name, value);
}

}  // namespace toolkit
