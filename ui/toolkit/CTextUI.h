#pragma once
// Text that wraps over several lines.
#include "ui/toolkit/CLabelUI.h"

namespace toolkit {

class CTextUI : public CLabelUI {
 public:
  CTextUI() { m_uTextStyle = DT_WORDBREAK; }
  std::string GetClass() const override { return "TextUI"; }
};

}  // namespace toolkit
