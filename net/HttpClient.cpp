#include "net/HttpClient.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

#include "app/ProductIdentity.h"
#include "net/HttpAddress.h"
#include "net/HttpTransfer.h"
#include "net/InflateBody.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"

namespace net {
namespace {

constexpr long kReceiveTimeLimitMs = 10 * 1000;
// The requests without a stated limit still end when the peer falls silent this long.
constexpr long kDefaultReceiveTimeLimitMs = 60 * 1000;
constexpr size_t kRefererPieceSize = 1024;
constexpr size_t kPagePieceSize = 1048576;

std::string CutAtZero(const std::string& bytes) { return std::string(bytes.c_str()); }

// The body as a reader with a buffer of pieceSize bytes sees it: each piece up to its
// first zero byte.
std::string PiecesCutAtZero(const std::string& bytes, size_t pieceSize) {
  std::string text;
  for (size_t offset = 0; offset < bytes.size(); offset += pieceSize) {
    const std::string piece = bytes.substr(offset, pieceSize);
    text.append(piece.c_str());
  }
  return text;
}

std::string RandomAgentText() {
  std::string agent = "0.";
  for (int i = 0; i < 10; ++i) agent += static_cast<char>('0' + std::rand() % 10);
  return agent;
}

std::string ProductAgentText() { return app::Identity().productName; }

// The two plain-HTTP GETs. The whole body of a 200 answer is read, with or without a
// Content-Length; 401 and 407 answers succeed with nothing.
int32_t PlainGet(const std::string& address, const std::optional<std::string>& agent,
                 const std::optional<std::string>& referrer, size_t pieceSize, bool keepPartialBody,
                 std::string& text) {
  text.clear();
  const PlainHttpAddress parsed = ParsePlainHttpAddress(address);
  if (parsed.status == PlainHttpAddress::Status::kTlsPort) return kHttpInvalidArgument;
  if (parsed.status != PlainHttpAddress::Status::kOk) return kHttpFailure;

  HttpTransfer transfer;
  if (!transfer.Valid()) return kHttpFailure;
  CURL* curl = transfer.Handle();
  curl_easy_setopt(curl, CURLOPT_URL, parsed.Url().c_str());
  transfer.SetReceiveTimeLimit(ReceiveTimeLimitMilliseconds(kReceiveTimeLimitMs));
  if (agent) curl_easy_setopt(curl, CURLOPT_USERAGENT, agent->c_str());
  if (referrer) curl_easy_setopt(curl, CURLOPT_REFERER, referrer->c_str());
  transfer.SetBodyLimit(kInMemoryBodyLimit);
  const HttpResponse response = transfer.Perform();
  if (response.bodyCut) return kHttpFailure;

  if (response.status == 401 || response.status == 407) return response.Complete() ? kHttpOk : kHttpFailure;
  if (response.status != 200) return kHttpFailure;
  if (!response.Complete() && !(keepPartialBody && !response.body.empty())) return kHttpFailure;
  text = pieceSize ? PiecesCutAtZero(response.body, pieceSize) : CutAtZero(response.body);
  return kHttpOk;
}

struct DownloadFile {
  FILE* file = nullptr;
  size_t written = 0;
};

bool WriteToFile(void* context, const char* data, size_t size) {
  auto& download = *static_cast<DownloadFile*>(context);
  if (size > kDownloadLimit - download.written) return false;  // fails the download
  download.written += size;
  return std::fwrite(data, 1, size, download.file) == size;
}

// A download file this old belongs to no transfer any more (each ends at its deadline,
// kTransferDeadlineMs): its program was killed before it could remove it.
constexpr auto kStaleDownloadAge = std::chrono::minutes(10);

void RemoveStaleDownloads(const std::string& folder) {
  namespace fs = std::filesystem;
  const auto cutoff = fs::file_time_type::clock::now() - kStaleDownloadAge;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.rfind("download-", 0) != 0 || name.size() < 13 || name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
    std::error_code ignored;
    if (entry->is_regular_file(ignored) && entry->last_write_time(ignored) < cutoff) fs::remove(entry->path(), ignored);
  }
}

std::string DownloadFolder() {
  const std::string folder = platform::CacheHome() + "/" + app::Identity().internalName + "/downloads/";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  RemoveStaleDownloads(folder);
  return folder;
}

const char* VerbName(int verb) {
  static const char* const kVerbs[] = {"POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK"};
  return verb >= kVerbPost && verb <= kVerbUnlink ? kVerbs[verb] : nullptr;
}

std::string HeaderName(const std::string& line) {
  std::string name = line.substr(0, line.find(':'));
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

int32_t HttpGetSimple(const std::string& address, std::string& text) {
  return PlainGet(address, std::nullopt, std::nullopt, 0, false, text);
}

int32_t HttpGetWithReferer(const std::string& address, const std::optional<std::string>& referrer,
                           std::string& text) {
  // Reading stops at the first failed read; what came before it is the page.
  return PlainGet(address, RandomAgentText(), referrer, kRefererPieceSize, true, text);
}

int32_t HttpGetPage(const std::string& address, std::string& text) {
  text.clear();
  HttpTransfer transfer;
  if (!transfer.Valid()) return kHttpFailure;
  CURL* curl = transfer.Handle();
  transfer.Restrict("http,https");
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, ProductAgentText().c_str());
  transfer.SetReceiveTimeLimit(ReceiveTimeLimitMilliseconds(kReceiveTimeLimitMs));
  transfer.SetBodyLimit(kInMemoryBodyLimit);
  const HttpResponse response = transfer.Perform();
  if (response.bodyCut || response.status < 200 || response.status > 299) return kHttpFailure;

  const std::string contentType = response.Header("Content-Type").value_or("");
  const long long length = std::atoll(response.Header("Content-Length").value_or("0").c_str());
  text = length > 0 ? CutAtZero(response.body) : PiecesCutAtZero(response.body, kPagePieceSize);
  if (!response.Complete()) return kHttpFailure;  // the part read so far stays
  if (contentType.find("utf-8") != std::string::npos) text = platform::Utf8ToAnsi(text);
  return kHttpOk;
}

bool UrlDownloadToText(const std::string& address, std::string& text) {
  text.clear();
  const std::string path = platform::CreateUniqueTempFile(DownloadFolder(), "download-");
  if (path.empty()) return false;
  // "e": close on exec, so a program another thread starts meanwhile does not inherit it.
  FILE* file = std::fopen(path.c_str(), "wbe");
  if (!file) {
    std::remove(path.c_str());
    return false;
  }
  HttpTransfer transfer;
  bool downloaded = false;
  DownloadFile download{file};
  if (transfer.Valid()) {
    CURL* curl = transfer.Handle();
    transfer.Restrict("http,https");
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, (std::string("libcurl/") + curl_version_info(CURLVERSION_NOW)->version).c_str());
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    transfer.SetReceiveTimeLimit(ReceiveTimeLimitMilliseconds(kDefaultReceiveTimeLimitMs));
    transfer.SetBodySink(&WriteToFile, &download);
    const HttpResponse response = transfer.Perform();
    downloaded = response.result == CURLE_OK && response.status >= 200 && response.status <= 299;
  }
  const bool closed = std::fclose(file) == 0;
  if (downloaded && closed) {
    if (FILE* in = std::fopen(path.c_str(), "rbe")) {
      std::string bytes;
      char buffer[65536];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
      std::fclose(in);
      text = CutAtZero(bytes);
    } else {
      downloaded = false;
    }
  }
  std::remove(path.c_str());
  return downloaded && closed;
}

void HttpSendData(const std::string& host, const std::string& path,
                  const std::vector<std::string>& headerLines, const std::string& body, bool inflate,
                  int verb, std::string& text, std::string& cookie) {
  text.clear();
  cookie.clear();
  const char* verbName = VerbName(verb);
  // The host names a server (and maybe a port), nothing more: no user, path or query.
  if (!verbName || host.empty() || host.find_first_of("/?#@\\ \t\r\n") != std::string::npos) return;

  HttpTransfer transfer;
  if (!transfer.Valid()) return;
  CURL* curl = transfer.Handle();
  const std::string url = "http://" + host + (path.empty() || path[0] != '/' ? "/" : "") + path;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, ProductAgentText().c_str());
  transfer.SetReceiveTimeLimit(ReceiveTimeLimitMilliseconds(kDefaultReceiveTimeLimitMs));
  transfer.SetBodyLimit(kSendDataBodyLimit);

  // The request already carries Host and User-Agent; a line naming a header it has is
  // dropped, so the first line of a name wins.
  std::set<std::string> present = {"host", "user-agent"};
  for (const std::string& rawLine : headerLines) {
    std::string line = rawLine;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find(':') == std::string::npos) continue;
    if (!present.insert(HeaderName(line)).second) continue;
    transfer.AddHeaderLine(line);
  }
  // Headers the library would add on its own that this request never had.
  static const std::pair<const char*, const char*> kLibraryHeaders[] = {
      {"accept", "Accept:"}, {"content-type", "Content-Type:"}, {"expect", "Expect:"}};
  for (const auto& [name, removal] : kLibraryHeaders) {
    if (present.count(name) == 0) transfer.AddHeaderLine(removal);
  }

  const std::string sent = CutAtZero(body);
  if (verb == kVerbHead) {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (!sent.empty() || verb == kVerbPost || verb == kVerbPut) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(sent.size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, sent.c_str());
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  // A POST is libcurl's own method once it has a body, and only then does libcurl follow
  // a 303 with a GET, as HTTP says; a custom method would be sent again to the new
  // address, without the body.
  if (verb != kVerbPost) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verbName);

  const HttpResponse response = transfer.Perform();
  if (!response.Complete() || response.status != 200) return;
  if (inflate) {
    std::string inflated;
    InflateBody(response.body.data(), response.body.size(), response.body.size() * 10, inflated);
    text = CutAtZero(inflated);
  } else {
    text = CutAtZero(response.body);
  }
  cookie = response.Header("Set-Cookie").value_or("");
}

}  // namespace net
