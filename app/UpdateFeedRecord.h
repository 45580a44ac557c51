#pragma once
// The values read from the vendor's update feed. Only a tag that is present overwrites a
// field; the server's script entries are emptied at the start of every parse.
#include <cstdint>
#include <string>

#include "app/ScriptEntry.h"

namespace app {

struct UpdateFeedRecord {
  std::string version;
  std::string downloadAddress;
  std::string helpAddress;
  std::string homeAddress;
  std::string forumAddress;
  std::string news;
  std::string announcementAddress;
  std::string mailAddress;
  int32_t useFallback = 0;
  std::string scriptsBlock;

  // Script fields of the scripts block.
  std::string scriptPath;
  std::string scriptExtension;
  std::string scriptRoot;
  std::string scriptSecondRoot;
  ScriptList serverScripts;
};

}  // namespace app
