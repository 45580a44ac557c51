/*
 * Runs one update check with a console object registered both as the main message target and as
 * the notify handler, so what the check reports becomes lines of text. Once the check and the feed
 * threads are done, the announcements and the report of the script sync are printed. Scripts that
 * were neither pinned nor fetched have the site's copy fetched here just to test it. The exit
 * status rests on the feed having been read and on those script results, not on whether a newer
 * version exists.
 */
#include "tools/tovanix-cli/UpdateCheckConsole.h"

#include <mutex>
#include <string>

#include "app/MessageTarget.h"
#include "app/Messages.h"
#include "app/NotifyUser.h"
#include "app/ProductIdentity.h"
#include "app/VendorSettings.h"
#include "net/FeedThreads.h"
#include "net/UpdateCheck.h"
#include "platform/CodePage.h"
#include "script/CatalogueUpdateHooks.h"
#include "script/ScriptSync.h"
#include "tools/tovanix-cli/TerminalText.h"

namespace cli {
namespace {

constexpr intptr_t kAnswerNo = 7;

// Message parameters carry texts as the address of a C string; zero becomes an empty string, since
// a std::string must not be built from a null pointer.
std::string Text(intptr_t pointer) { return pointer ? reinterpret_cast<const char*>(pointer) : ""; }

// The window's side of the update check, as lines on the console.
class UpdateConsole : public app::MessageTarget, public app::NotifyHandler {
 public:
  explicit UpdateConsole(std::FILE* out) : out_(out) {}

  intptr_t SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override {
    Show(message, wParam, lParam);
    // The question (wParam 1) is the one message whose answer counts, so it gets No; the others
    // return 0.
    return message == app::kMsgShowText && wParam == 1 ? kAnswerNo : 0;
  }
  bool PostMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override {
    // Printed at once on the calling thread instead of being queued, so a text the parameters
    // point to is read before this call returns.
    Show(message, wParam, lParam);
    return true;
  }
  void ShowStatusLine(const std::string& text) override { Print("status: " + text); }
  void ShowBalloon(const std::string& text) override { Print("balloon: " + text); }
  void ShowMessageBox(const std::string& text) override { Print("message: " + text); }

  void Print(const std::string& line) {
    // Held over the write and the flush, so lines from different threads do not mix. The newline
    // comes from the format, as TerminalText would drop it from the line.
    std::lock_guard<std::mutex> guard(lock_);
    std::fprintf(out_, "%s\n", TerminalText(line).c_str());
    std::fflush(out_);
  }

 private:
  void Show(uint32_t message, intptr_t wParam, intptr_t lParam) {
    switch (message) {
      case app::kMsgStatusText:
        Print("status: " + Text(lParam));
        break;
      case app::kMsgShowText:
        if (wParam == 1) {
          Print("question: " + Text(lParam));
          Print("  (tovanix-cli answers No and downloads nothing)");
        } else if (wParam == 2) {
          Print("notice: " + platform::Utf8ToAnsi("当前版本是最新版!"));
        } else if (wParam == 3) {
          Print("notice: " + platform::Utf8ToAnsi("服务器连接不上，无法获取最新版本信息。请检查当前网络!"));
        }
        break;
      case app::kMsgNewVersion:
        Print("label: " + platform::Utf8ToAnsi("有更新版本，点击查看"));
        break;
      case app::kMsgFirstAnnouncement:
        Print("first announcement: " + Text(wParam) + " -> " + Text(lParam));
        break;
      case app::kMsgSetTimer:
        if (wParam == app::kAnnouncementTimerId) {
          Print("announcements rotate every " + std::to_string(lParam) + " ms");
        }
        break;
      default:
        break;
    }
  }

  std::FILE* out_;
  std::mutex lock_;
};

// One line per script of the feed; false when a script of the site does not verify.
bool PrintScripts(UpdateConsole& console, const script::ScriptSyncReport& report) {
  const app::UpdateFeedRecord feed = app::Identity().FeedSnapshot();
  const std::string key = script::ScriptPublicKey();
  console.Print("scripts folder: " + report.directory);
  if (report.items.empty()) console.Print("  the feed lists no script");
  bool allVerified = true;
  for (const script::ScriptSyncItem& item : report.items) {
    std::string line = "  " + item.server.name + " " + item.server.version + ": ";
    // Tested first: a pinned script is neither fetched nor checked, and it leaves the result true.
    if (item.pinned) {
      line += "pinned locally (zhuanban), not downloaded";
    } else if (item.fetched) {
      if (item.download == script::DownloadOutcome::kWritten) {
        line += std::string(item.isNew ? "new, " : "changed, ") + script::DownloadOutcomeText(item.download);
      } else {
        allVerified = false;
        line += std::string("refused: ") + script::DownloadOutcomeText(item.download) +
                (item.isNew ? "; no file written" : "; the old file stays");
      }
    } else {
      std::string text;
      // Nothing was downloaded for this script, so its copy is fetched for the check alone and the
      // text is dropped. Success here is kVerified, while a sync that stored a file reports
      // kWritten.
      const script::DownloadOutcome check = script::FetchVerifiedScript(item.server, feed.useFallback != 0, key, text);
      if (check == script::DownloadOutcome::kVerified) {
        line += "current; the site's copy: signature verified";
      } else {
        allVerified = false;
        line += std::string("current here, but the site's copy is refused: ") + script::DownloadOutcomeText(check);
      }
    }
    console.Print(line);
  }
  if (report.catalogueWritten) console.Print("  catalogue rewritten: " + report.directory + "script.xml");
  return allVerified;
}

}  // namespace

int RunUpdateCheck(std::FILE* out) {
  UpdateConsole console(out);
  // Registered before the check so that no message of it is missed. Both registrations hold the
  // address of a local object, so they are cleared before the function returns.
  app::SetMainMessageTarget(&console);
  app::SetNotifyHandler(&console);
  script::CatalogueUpdateHooks hooks;

  console.Print("update feed: " + app::Identity().updateFeedAddress);
  const net::UpdateCheckOutcome outcome = net::UpdateCheck(true, hooks);
  // The announcements and the sync report are read after this wait, when the feed threads have
  // finished with them.
  net::WaitForFeedThreads();

  int status = 1;
  if (outcome == net::UpdateCheckOutcome::kUpToDate || outcome == net::UpdateCheckOutcome::kOtherVersion) {
    {
      // The block ends before PrintScripts, so the list is not locked while script copies are
      // fetched.
      std::lock_guard<std::mutex> guard(app::Identity().listLock);
      const auto& list = app::Identity().announcements;
      console.Print("announcements: " + std::to_string(list.size()));
      for (const app::Announcement& entry : list) console.Print("  " + entry.title + " -> " + entry.address);
    }
    const bool verified = PrintScripts(console, hooks.LastSync());
    console.Print(outcome == net::UpdateCheckOutcome::kUpToDate
                      ? "result: this version is current"
                      : "result: the feed names version " + app::Identity().FeedSnapshot().version);
    // A feed naming another version still gives 0 when the scripts verify; one refused script
    // gives 1 even if this version is current.
    status = verified ? 0 : 1;
  } else {
    console.Print("result: the update feed could not be read");
  }

  app::SetNotifyHandler(nullptr);
  app::SetMainMessageTarget(nullptr);
  return status;
}

}  // namespace cli
