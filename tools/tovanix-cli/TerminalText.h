#pragma once
// What the command-line converter prints comes partly from outside: file names and the
// vendor feed's texts. Control characters in them would act on the terminal (escape
// sequences set its title, clear it, or worse), so they are dropped before printing.
#include <string>

namespace cli {

// The text without C0 controls, DEL and, in UTF-8 text, the C1 controls (U+0080-U+009F).
std::string TerminalText(const std::string& text);

}  // namespace cli
