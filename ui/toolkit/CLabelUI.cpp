/*
 * Keeps the look of a label's text and draws the text with it. The setters store a value and call
 * Invalidate; SetAttribute turns layout strings into those setters or into bits of m_uTextStyle.
 * When painting, PaintText takes a colour from CurrentTextColor, which asks BaseTextColor for an
 * enabled label, and passes it with the text to DrawLabelText. A colour of 0 means unset, so the
 * next source in the chain is asked.
 */
#include "ui/toolkit/CLabelUI.h"

#include <cctype>
#include <vector>

#include "ui/toolkit/AttributeParsing.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CRenderEngine.h"
#include "ui/toolkit/IListItemUI.h"

namespace toolkit {
namespace {

// The words of an align value ("center", "left vcenter", "right,bottom").
std::vector<std::string> AlignWords(const std::string& value) {
  // A character that isn't a letter ends a word, so "Left, VCENTER" gives "left" and "vcenter".
  // The last word may have no separator after it and is pushed after the loop.
  std::vector<std::string> words;
  std::string word;
  for (char c : value) {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

CLabelUI::CLabelUI() = default;

void CLabelUI::SetTextColor(uint32_t color) {
  m_dwTextColor = color;
  Invalidate();
}

void CLabelUI::SetDisabledTextColor(uint32_t color) {
  m_dwDisabledTextColor = color;
  Invalidate();
}

void CLabelUI::SetFont(int index) {
  m_iFont = index;
  Invalidate();
}

void CLabelUI::SetTextStyle(uint32_t style) {
  m_uTextStyle = style;
  Invalidate();
}

void CLabelUI::SetTextPadding(UiRect padding) {
  m_rcTextPadding = padding;
  Invalidate();
}

void CLabelUI::SetShowHtml(bool show) {
  m_bShowHtml = show;
  Invalidate();
}

uint32_t CLabelUI::BaseTextColor() const {
  if (m_dwTextColor != 0) return m_dwTextColor;
  // Only the nearest list row among the ancestors is asked; if its colour is 0 the search stops
  // and the manager's default applies.
  for (CControlUI* parent = m_pParent; parent; parent = parent->GetParent()) {
    if (auto* row = dynamic_cast<IListItemUI*>(parent)) {
      if (uint32_t color = row->GetStateTextColor()) return color;
      break;
    }
  }
  return m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000u;
}

uint32_t CLabelUI::CurrentTextColor() const {
  // A disabled label skips the list row's colours: its own disabled colour or the manager's is
  // used before BaseTextColor is reached.
  if (!IsEnabled()) {
    if (m_dwDisabledTextColor != 0) return m_dwDisabledTextColor;
    return m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFA7A6AAu;
  }
  return BaseTextColor();
}

void CLabelUI::DrawLabelText(QPainter& painter, const std::string& text, uint32_t color) {
  if (text.empty()) return;
  UiRect rc = m_rcItem;
  rc.Deflate(m_rcTextPadding);
  if (m_bShowHtml) CRenderEngine::DrawHtmlText(painter, m_pManager, rc, text, color, m_iFont, m_uTextStyle);
  else CRenderEngine::DrawText(painter, m_pManager, rc, text, color, m_iFont, m_uTextStyle);
}

void CLabelUI::PaintText(QPainter& painter) { DrawLabelText(painter, GetText(), CurrentTextColor()); }

void CLabelUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "align") {
    // Whole words: "vcenter" contains "center" but says nothing about the horizontal.
    for (const std::string& word : AlignWords(value)) {
      // Each word clears the bits of its own axis that contradict it and leaves the other axis
      // alone, so "right" on the default style keeps DT_VCENTER. Of two words for one axis the
      // later wins.
      if (word == "left") m_uTextStyle = (m_uTextStyle & ~(DT_CENTER | DT_RIGHT)) | DT_LEFT;
      else if (word == "center") m_uTextStyle = (m_uTextStyle & ~DT_RIGHT) | DT_CENTER;
      else if (word == "right") m_uTextStyle = (m_uTextStyle & ~DT_CENTER) | DT_RIGHT;
      else if (word == "top") m_uTextStyle &= ~(DT_VCENTER | DT_BOTTOM);
      else if (word == "vcenter") m_uTextStyle = (m_uTextStyle & ~DT_BOTTOM) | DT_VCENTER;
      else if (word == "bottom") m_uTextStyle = (m_uTextStyle & ~DT_VCENTER) | DT_BOTTOM;
    }
    Invalidate();
  } else if (name == "valign") {
    // Both bits go first, so "top" or an unknown value aligns to the top.
    m_uTextStyle &= ~(DT_VCENTER | DT_BOTTOM);
    if (value == "vcenter" || value == "center") m_uTextStyle |= DT_VCENTER;
    else if (value == "bottom") m_uTextStyle |= DT_BOTTOM;
    Invalidate();
  } else if (name == "endellipsis") {
    SetTextStyle(ParseBool(value) ? (m_uTextStyle | DT_END_ELLIPSIS) : (m_uTextStyle & ~DT_END_ELLIPSIS));
  } else if (name == "multiline" || name == "wordbreak") {
    SetTextStyle(ParseBool(value) ? ((m_uTextStyle & ~DT_SINGLELINE) | DT_WORDBREAK)
                                  : ((m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE));
  } else if (name == "textcolor") SetTextColor(ParseColor(value));
  else if (name == "disabledtextcolor") SetDisabledTextColor(ParseColor(value));
  else if (name == "font") SetFont(ParseInt(value, -1));
  else if (name == "textpadding") SetTextPadding(ParseRect(value));
  else if (name == "showhtml") SetShowHtml(ParseBool(value));
  else CControlUI::SetAttribute(name, value);
}

}  // namespace toolkit
