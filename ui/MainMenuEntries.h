#pragma once
// The main menu's entries as "menu.xml" lays them out, in its order, with the texts the
// popup shows: the tray's own menu is built from them, so both menus always agree.
#include <string>
#include <utility>
#include <vector>

namespace ui {

struct MainMenuEntry {
  enum class Kind { Command, Check, Separator };
  Kind kind = Kind::Command;
  std::string command;  // the element's name ("menuAbout"), or the check box's ("checkTopmost")
  std::string text;     // in the pack's language
};

std::vector<MainMenuEntry> MainMenuEntries();

// The main menu's text controls ("menutxtAbout", "checkTopmost") with their texts in the
// pack's language, and the window's key beside a command that has one ("Exit (Ctrl+Q)").
std::vector<std::pair<std::string, std::string>> MainMenuTexts();

}  // namespace ui
