/*
 * Reloads the catalogue before an update check and syncs the scripts after it, keeping the last
 * report under a mutex.
 */
#include "script/CatalogueUpdateHooks.h"

#include "script/ScriptCatalogue.h"
#include "script/ShellOpen.h"

namespace script {

void CatalogueUpdateHooks::OnUpdateCheckBegin() { ReadCatalogue(); }

void CatalogueUpdateHooks::OnUpdateCheckEnd(bool) {
  // Synchronised before locking, so LastSync waits only for the move.
  ScriptSyncReport report = SyncScripts();
  std::lock_guard<std::mutex> lock(reportLock_);
  lastSync_ = std::move(report);
}

void CatalogueUpdateHooks::OpenDownloadAddress(const std::string& address) { ShellOpen(address, kShowNormal); }

ScriptSyncReport CatalogueUpdateHooks::LastSync() {
  std::lock_guard<std::mutex> lock(reportLock_);
  return lastSync_;
}

}  // namespace script
