#pragma once
// Keeps the local scripts in step with the update feed's scripts block: new scripts and
// scripts whose version changed are downloaded, but a file is written only when the
// script carries a valid signature of the vendor; the list is rebuilt and the catalogue
// rewritten when something changed.
#include <string>
#include <vector>

#include "app/ScriptEntry.h"

namespace script {

enum class DownloadOutcome {
  kWritten,             // verified and written
  kVerified,            // verified (fetch only, nothing written)
  kNoText,              // no address gave a text, or the text was empty
  kNoKey,               // no usable script key: nothing can be verified
  kSignatureMissing,    // no address gave a signature
  kSignatureMalformed,
  kSignatureInvalid,
  kWriteFailed,
};

const char* DownloadOutcomeText(DownloadOutcome outcome);

// Fetches the script, then its signature (address + ".sig"), each trying the first
// address with a plain GET and the page opener, then the second address the same way
// (with useFallback the two addresses swap). The text is set only when verified.
DownloadOutcome FetchVerifiedScript(const app::ScriptEntry& entry, bool useFallback, const std::string& publicKey,
                                    std::string& text);

// FetchVerifiedScript, then the file at path is replaced by the verified text. Anything
// short of a verified, non-empty text leaves the file as it was, with a log line.
DownloadOutcome DownloadScript(const app::ScriptEntry& entry, const std::string& path, bool useFallback,
                               const std::string& publicKey);

// The key scripts are verified with: "script_key" of the vendor settings.
std::string ScriptPublicKey();

struct ScriptSyncItem {
  app::ScriptEntry server;
  bool isNew = false;
  bool pinned = false;      // local version "zhuanban": never downloaded again
  bool fetched = false;     // a download was tried; its outcome is in download
  DownloadOutcome download = DownloadOutcome::kNoText;
};

struct ScriptSyncReport {
  std::string directory;
  std::vector<ScriptSyncItem> items;  // one per server entry, in feed order
  bool catalogueChanged = false;
  bool catalogueWritten = false;
};

// Runs on the update check thread after a successful check (see CatalogueUpdateHooks).
ScriptSyncReport SyncScripts();

inline constexpr const char* kPinnedVersion = "zhuanban";
inline constexpr const char* kCatchAllScriptName = "all";

}  // namespace script
