/*
 * Reads the command line of skin-render in one pass: options are stored in SkinRenderOptions as
 * they are met, while the other arguments are collected and sorted out at the end into layout,
 * output and size. The first problem ends the reading with a message in error, and options may
 * then be half filled. Rows, texts, selections and the show and hide lists keep the order given.
 */
#include "SkinRenderOptions.h"

#include <cstdlib>

namespace {

// "800x600" gives 800 and 600. A missing number reads as 0 and is refused, since 0 in the options
// stands for the layout's own size. Width and height are written even when the result is false.
bool ParseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  width = std::atoi(text.substr(0, x).c_str());
  height = std::atoi(text.substr(x + 1).c_str());
  return width > 0 && height > 0;
}

// Cuts at the first separator, so the right part may hold more of them: "title=a=b" gives "title"
// and "a=b". The right part may be empty, the left one not.
bool SplitAt(const std::string& text, char separator, std::string& left, std::string& right) {
  const size_t at = text.find(separator);
  if (at == std::string::npos) return false;
  left = text.substr(0, at);
  right = text.substr(at + 1);
  return !left.empty();
}

}  // namespace

const char* SkinRenderUsage() {
  return "usage: skin-render LAYOUT OUT.png [WIDTHxHEIGHT] [options]\n"
         "  --skin DIR|ZIP            take the layouts and images from a folder or zip\n"
         "                            (default: skin/skin.zip beside the program, else the built-in skin)\n"
         "  --rows LIST=LAYOUT[:N[:H]] add N rows (default 1) built from LAYOUT to the list LIST,\n"
         "                            each H high (default: the row's own height)\n"
         "  --text NAME=TEXT          set the text of the control NAME\n"
         "  --show NAME, --hide NAME  make a control visible or hidden\n"
         "  --select LIST=INDEX       select a row of a list\n"
         "  --scale R                 draw at R device pixels per layout pixel (1 to 4), as a\n"
         "                            high-density screen shows it\n";
}

bool ParseSkinRenderOptions(const std::vector<std::string>& args, SkinRenderOptions& options, std::string& error) {
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i onto the value, so the loop does not meet it again as an argument of its own; arg
    // still names the option for the message.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v, left, right;
    if (arg == "--skin") {
      if (!value(options.skin)) return false;
    } else if (arg == "--rows") {
      if (!value(v)) return false;
      RowFill fill;
      if (!SplitAt(v, '=', fill.list, right)) {
        error = "--rows wants LIST=LAYOUT[:N[:H]]";
        return false;
      }
      // For "songs=row.xml:3:40" right is "row.xml:3:40": layout becomes "row.xml", atoi stops at
      // the second colon and gives 3, and the height is 40. Without a colon substr takes the whole
      // of right, and count and height keep the defaults of RowFill.
      const size_t colon = right.find(':');
      fill.layout = right.substr(0, colon);
      if (colon != std::string::npos) {
        const std::string rest = right.substr(colon + 1);
        fill.count = std::atoi(rest.c_str());
        const size_t second = rest.find(':');
        if (second != std::string::npos) fill.height = std::atoi(rest.substr(second + 1).c_str());
      }
      if (fill.layout.empty() || fill.count < 0) {
        error = "--rows wants LIST=LAYOUT[:N[:H]]";
        return false;
      }
      options.rows.push_back(fill);
    } else if (arg == "--text") {
      if (!value(v)) return false;
      if (!SplitAt(v, '=', left, right)) {
        error = "--text wants NAME=TEXT";
        return false;
      }
      options.texts.emplace_back(left, right);
    } else if (arg == "--show" || arg == "--hide") {
      if (!value(v)) return false;
      (arg == "--show" ? options.show : options.hide).push_back(v);
    } else if (arg == "--select") {
      if (!value(v)) return false;
      if (!SplitAt(v, '=', left, right)) {
        error = "--select wants LIST=INDEX";
        return false;
      }
      options.selections.emplace_back(left, std::atoi(right.c_str()));
    } else if (arg == "--scale") {
      if (!value(v)) return false;
      options.scale = std::atof(v.c_str());
      // Written as a negated range so that NaN, which fails both comparisons, is refused too; text
      // that is no number reads as 0 and is refused as well.
      if (!(options.scale >= 1.0 && options.scale <= 4.0)) {
        error = "--scale wants a ratio from 1 to 4";
        return false;
      }
    } else if (arg.rfind("--", 0) == 0) {
      error = "unknown option " + arg;
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() < 2 || positional.size() > 3) {
    error = "LAYOUT and OUT.png are needed";
    return false;
  }
  options.layout = positional[0];
  options.output = positional[1];
  if (positional.size() == 3 && !ParseSize(positional[2], options.width, options.height)) {
    error = "size must be WIDTHxHEIGHT";
    return false;
  }
  return true;
}
