/*
 * Brings the local script list and files into line with the feed's server list. SyncScripts copies
 * the list under the settings lock, works on the copy while it downloads, and takes the lock again
 * to put the merged list back. A download goes through DownloadScript to FetchVerifiedScript,
 * which hands back text only after verification, so ReplaceFile gets nothing unverified. Outcomes
 * travel up as DownloadOutcome values and end in the report.
 */
#include "script/ScriptSync.h"

#include <filesystem>
#include <mutex>

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
#include "app/Log.h"
#include "app/MessageTarget.h"
#include "app/Messages.h"
#include "app/NotifyUser.h"
#include "app/ProgramLayout.h"
#include "app/ProductIdentity.h"
#include "app/VendorSettings.h"
#include "net/HttpClient.h"
#include "net/ScriptBlockParser.h"
#include "platform/ReplaceFile.h"
#include "script/ScriptCatalogue.h"
#include "script/ScriptSignature.h"

namespace script {
namespace {

// The chain stops at the first answer that is not a failure, even an empty one.
bool FetchFirst(const std::string& first, const std::string& second, std::string& text) {
  // A result of zero or more ends the chain, so an empty answer from the first address keeps the
  // second from being asked; the caller tests for empty text itself.
  if (net::HttpGetSimple(first, text) >= 0) return true;
  if (net::HttpGetPage(first, text) >= 0) return true;
  if (net::HttpGetSimple(second, text) >= 0) return true;
  if (net::HttpGetPage(second, text) >= 0) return true;
  text.clear();
  return false;
}

DownloadOutcome FromSignatureCheck(SignatureCheck check) {
  switch (check) {
    case SignatureCheck::kValid: return DownloadOutcome::kVerified;
    case SignatureCheck::kNoKey: return DownloadOutcome::kNoKey;
    case SignatureCheck::kMalformed: return DownloadOutcome::kSignatureMalformed;
    case SignatureCheck::kInvalid: return DownloadOutcome::kSignatureInvalid;
  }
  // A value outside the enumeration counts as invalid, so it cannot lead to a write.
  return DownloadOutcome::kSignatureInvalid;
}

bool IsUsableKey(const std::string& publicKey) {
  std::string bytes;
  return DecodeBase64(publicKey, bytes) && bytes.size() == kPublicKeySize;
}

}  // namespace

const char* DownloadOutcomeText(DownloadOutcome outcome) {
  switch (outcome) {
    case DownloadOutcome::kWritten: return "downloaded, signature verified";
    case DownloadOutcome::kVerified: return "signature verified";
    case DownloadOutcome::kNoText: return "no text could be fetched";
    case DownloadOutcome::kNoKey: return SignatureCheckText(SignatureCheck::kNoKey);
    case DownloadOutcome::kSignatureMissing: return "no signature could be fetched";
    case DownloadOutcome::kSignatureMalformed: return SignatureCheckText(SignatureCheck::kMalformed);
    case DownloadOutcome::kSignatureInvalid: return SignatureCheckText(SignatureCheck::kInvalid);
    case DownloadOutcome::kWriteFailed: return "the file could not be written";
  }
  return "unknown";
}

std::string ScriptPublicKey() { return app::LoadVendorSettings().scriptKey; }

DownloadOutcome FetchVerifiedScript(const app::ScriptEntry& entry, bool useFallback, const std::string& publicKey,
                                    std::string& text) {
  // Cleared first, so that a caller reusing its string does not find an older script in it after a
  // failure.
  text.clear();
  // Without a key nothing can be verified, so nothing is fetched either.
  if (!IsUsableKey(publicKey)) return DownloadOutcome::kNoKey;
  const std::string& first = useFallback ? entry.secondAddress : entry.firstAddress;
  const std::string& second = useFallback ? entry.firstAddress : entry.secondAddress;

  std::string script;
  if (!FetchFirst(first, second, script) || script.empty()) return DownloadOutcome::kNoText;
  std::string signature;
  // The signature search starts again at the first address, whichever one gave the script. The two
  // can come from different addresses, and verification fails if they do not belong together.
  if (!FetchFirst(first + ".sig", second + ".sig", signature) || signature.empty()) {
    return DownloadOutcome::kSignatureMissing;
  }
  const DownloadOutcome outcome = FromSignatureCheck(VerifyScriptSignature(script, signature, publicKey));
  if (outcome == DownloadOutcome::kVerified) text = std::move(script);
  return outcome;
}

DownloadOutcome DownloadScript(const app::ScriptEntry& entry, const std::string& path, bool useFallback,
                               const std::string& publicKey) {
  std::string text;
  DownloadOutcome outcome = FetchVerifiedScript(entry, useFallback, publicKey, text);
  if (outcome == DownloadOutcome::kVerified) {
    // Only kVerified is turned into a write result; the other outcomes pass unchanged to the log
    // and the caller.
    outcome = platform::ReplaceFile(path, text) ? DownloadOutcome::kWritten : DownloadOutcome::kWriteFailed;
  }
  if (outcome != DownloadOutcome::kWritten) {
    app::WriteLog("script \"" + net::LoggableText(entry.name) + "\" version \"" + net::LoggableText(entry.version) +
                  "\" not written (" + DownloadOutcomeText(outcome) + "); the local file stays as it was");
  }
  return outcome;
}

ScriptSyncReport SyncScripts() {
  ScriptSyncReport report;
  const std::string upToDate = app::TextOr("core_scripts_up_to_date", "客户端已是最新");
  app::SendToMain(app::kMsgStatusText, 0, reinterpret_cast<intptr_t>(upToDate.c_str()));

  const app::UpdateFeedRecord feed = app::Identity().FeedSnapshot();
  app::APPCONFIG& settings = app::Settings();
  app::ScriptList local;
  {
    // The lock covers just the copying. Downloads can take long, and holding it through them would
    // block other users of the settings.
    std::lock_guard<std::mutex> lock(settings.lock);
    settings.dataDirectory = app::UserFilesDirectory() + feed.scriptPath;
    report.directory = settings.dataDirectory;
    local = settings.scripts;
  }
  std::error_code ec;
  // With an error_code, a failure to create the folder is not thrown as a filesystem error.
  std::filesystem::create_directories(report.directory, ec);

  const std::string publicKey = ScriptPublicKey();
  app::ScriptList added;
  for (const app::ScriptEntry& server : feed.serverScripts) {
    ScriptSyncItem item;
    item.server = server;
    app::ScriptEntry* found = nullptr;
    for (app::ScriptEntry& entry : local) {
      // Scripts are matched by name alone. found points into local, which does not grow in this
      // loop, so the pointer stays valid while changes go through it.
      if (entry.name == server.name) {
        found = &entry;
        break;
      }
    }
    if (!found) {
      report.catalogueChanged = true;
      item.isNew = true;
      added.push_back(server);
      item.fetched = true;
      item.download = DownloadScript(server, report.directory + server.fileName, feed.useFallback != 0, publicKey);
    } else {
      found->description = server.description;
      item.pinned = found->version == kPinnedVersion;
      // Versions are compared for difference, not order: a local "1.3" is also replaced when the
      // server offers "1.2". A pinned script gets the new description but keeps its file and
      // version.
      if (server.version != found->version && !item.pinned) {
        report.catalogueChanged = true;
        item.fetched = true;
        item.download = DownloadScript(server, report.directory + server.fileName, feed.useFallback != 0, publicKey);
        found->version = server.version;
      }
    }
    report.items.push_back(std::move(item));
  }

  {
    std::lock_guard<std::mutex> lock(settings.lock);
    settings.scripts.clear();
    // Entries the feed does not name stay in the list, new ones follow the old, and the catch-all
    // goes last: local all, A with added B becomes A, B, all. If several entries bear that name,
    // the last one met is kept. The pointer refers into local or added, which both outlive this
    // block.
    const app::ScriptEntry* catchAll = nullptr;
    for (const app::ScriptList* part : {&local, &added}) {
      for (const app::ScriptEntry& entry : *part) {
        if (entry.name == kCatchAllScriptName) catchAll = &entry;
        else settings.scripts.push_back(entry);
      }
    }
    if (catchAll) settings.scripts.push_back(*catchAll);
  }

  const std::string loaded = app::GetText("script_load_ok");
  if (!loaded.empty()) app::NotifyUser(loaded, app::kNotifyStatusLine);
  if (report.catalogueChanged) report.catalogueWritten = WriteCatalogue();
  return report;
}

}  // namespace script
