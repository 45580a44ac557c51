#pragma once
// A button that stays selected; options sharing a group keep exactly one selected.
#include "ui/toolkit/CButtonUI.h"

namespace toolkit {

class COptionUI : public CButtonUI {
 public:
  ~COptionUI() override;
  std::string GetClass() const override { return "OptionUI"; }

  const std::string& GetGroup() const { return m_sGroupName; }
  void SetGroup(const std::string& group);
  bool IsSelected() const { return m_bSelected; }
  // Sends "selectchanged" when the state changes and notify is set.
  virtual void Selected(bool selected, bool notify = true);
  // The state changes first, then "click" is sent, so a handler reads the new state.
  bool Activate() override;
  // Left and Right (Up and Down) move to the group's previous or next option, as tabs do.
  void DoEvent(TEventUI& event) override;

  void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
  // The manager is going away before the option.
  void ForgetManager() { m_pManager = nullptr; }
  void SetAttribute(const std::string& name, const std::string& value) override;
  void PaintBkColor(QPainter& painter) override;
  void PaintStatusImage(QPainter& painter) override;

 protected:
  uint32_t CurrentTextColor() const override;

  bool m_bSelected = false;
  std::string m_sGroupName;
  std::string m_sSelectedImage, m_sSelectedHotImage, m_sSelectedForeImage;
  uint32_t m_dwSelectedBkColor = 0, m_dwSelectedTextColor = 0;
};

}  // namespace toolkit
