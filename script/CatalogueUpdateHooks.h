#pragma once
// What the converter window does around an update check: reload the catalogue before
// the fetch, synchronise the scripts after a successful one, open an accepted download in
// the browser. The window and the command-line front end use it (or derive from it).
#include <mutex>

#include "net/UpdateHooks.h"
#include "script/ScriptSync.h"

namespace script {

class CatalogueUpdateHooks : public net::UpdateHooks {
 public:
  void OnUpdateCheckBegin() override;
  void OnUpdateCheckEnd(bool manual) override;
  void OpenDownloadAddress(const std::string& address) override;

  // The outcome of the last synchronisation (empty before the first).
  ScriptSyncReport LastSync();

 private:
  std::mutex reportLock_;
  ScriptSyncReport lastSync_;
};

}  // namespace script
