#pragma once
// The script catalogue as the command line needs it: the entries of <folder>script.xml
// whose script file exists, in file order (the first is the active script).
#include <string>

#include "app/ScriptEntry.h"

namespace cli {

app::ScriptList ReadScriptCatalogue(const std::string& folder);

}  // namespace cli
