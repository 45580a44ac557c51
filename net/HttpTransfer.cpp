#include "net/HttpTransfer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>

#include "net/HttpClient.h"

namespace net {
namespace {

std::once_flag g_globalInit;
std::atomic<int> g_testReceiveLimit{0};

// Connection set-up has its own bound, so an address that swallows packets cannot hold a
// worker for curl's five-minute default.
constexpr long kConnectTimeLimitSeconds = 30;

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::string TrimBlanks(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                         text[end - 1] == '\n')) {
    --end;
  }
  return text.substr(begin, end - begin);
}

}  // namespace

std::optional<std::string> HttpResponse::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (SameName(key, name)) return value;
  }
  return std::nullopt;
}

long ReceiveTimeLimitSeconds(long normal) {
  const int forTesting = g_testReceiveLimit.load();
  return forTesting > 0 ? forTesting : normal;
}

void SetReceiveTimeLimitForTesting(int seconds) { g_testReceiveLimit.store(seconds); }

HttpTransfer::HttpTransfer() {
  std::call_once(g_globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  handle_ = curl_easy_init();
  if (!handle_) return;
  curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT, kConnectTimeLimitSeconds);
  curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle_, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
  curl_easy_setopt(handle_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
  curl_easy_setopt(handle_, CURLOPT_HEADERDATA, this);
  Restrict("http");
}

HttpTransfer::~HttpTransfer() {
  if (handle_) curl_easy_cleanup(handle_);
  if (headerLines_) curl_slist_free_all(headerLines_);
}

void HttpTransfer::Restrict(const char* protocols) {
  curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(handle_, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
}

void HttpTransfer::SetReceiveTimeLimit(long seconds) {
  curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_TIME, seconds);
  curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT, std::min(seconds, kConnectTimeLimitSeconds));
}

void HttpTransfer::AddHeaderLine(const std::string& line) {
  if (curl_slist* grown = curl_slist_append(headerLines_, line.c_str())) headerLines_ = grown;
}

void HttpTransfer::SetBodySink(BodySink sink, void* context) {
  sink_ = sink;
  sinkContext_ = context;
}

HttpResponse HttpTransfer::Perform() {
  response_ = HttpResponse{};
  if (!handle_) return response_;
  if (headerLines_) curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headerLines_);
  response_.result = curl_easy_perform(handle_);
  curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &response_.status);
  return std::move(response_);
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<HttpTransfer*>(self);
  const size_t bytes = size * count;
  if (transfer->sink_) return transfer->sink_(transfer->sinkContext_, data, bytes) ? bytes : 0;
  std::string& body = transfer->response_.body;
  const size_t room = transfer->bodyLimit_ - std::min(transfer->bodyLimit_, body.size());
  if (bytes > room) {
    body.append(data, room);
    transfer->response_.bodyCut = true;
    return 0;  // stops the transfer: nothing more is wanted
  }
  body.append(data, bytes);
  return bytes;
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<HttpTransfer*>(self);
  const size_t bytes = size * count;
  const std::string line(data, bytes);
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response begins (after a redirect or an interim answer): only the last counts.
    transfer->response_.headers.clear();
    transfer->response_.body.clear();
    return bytes;
  }
  const size_t colon = line.find(':');
  if (colon != std::string::npos) {
    transfer->response_.headers.emplace_back(TrimBlanks(line.substr(0, colon)),
                                             TrimBlanks(line.substr(colon + 1)));
  }
  return bytes;
}

}  // namespace net
