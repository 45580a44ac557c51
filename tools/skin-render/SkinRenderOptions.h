#pragma once
// The command line of skin-render.
#include <string>
#include <utility>
#include <vector>

struct RowFill {
  std::string list;    // name of the list control
  std::string layout;  // row layout file
  int count = 1;
  int height = 0;      // 0: the row's own height
};

struct SkinRenderOptions {
  std::string layout;
  std::string output;
  int width = 0;   // 0: the layout's size
  int height = 0;
  double scale = 1.0;  // device pixels per layout pixel of the picture
  std::string skin;  // folder or zip; empty: the program's skin
  std::vector<RowFill> rows;
  std::vector<std::pair<std::string, std::string>> texts;
  std::vector<std::string> show;
  std::vector<std::string> hide;
  std::vector<std::pair<std::string, int>> selections;
};

// False with a message in error when the command line cannot be read.
bool ParseSkinRenderOptions(const std::vector<std::string>& args, SkinRenderOptions& options, std::string& error);
const char* SkinRenderUsage();
