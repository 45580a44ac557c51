/*
 * Runs one blocking request on a libcurl easy handle. The constructor sets the common options and
 * callbacks, callers add theirs, and Perform runs the transfer and moves out the response that the
 * callbacks filled. The header callback restarts the response at each status line, the body
 * callback stores or forwards data, and the progress callback aborts on silence or a global stop.
 * The stop flag and test limits are process-wide atomics, so other threads can set them without a
 * lock.
 */
#include "net/HttpTransfer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <stdexcept>

#include "net/HttpClient.h"
#include "net/TransferBudget.h"

namespace net {
namespace {

std::once_flag g_globalInit;
std::atomic<int> g_testReceiveLimit{0};
std::atomic<int> g_testDeadline{0};
std::atomic<bool> g_stopAll{false};

// Connection set-up has its own bound, so an address that swallows packets cannot hold a
// worker for curl's five-minute default.
constexpr long kConnectTimeLimitSeconds = 30;

// Header names match in any letter case. The unsigned char parameters matter because tolower is
// undefined for negative values.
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

// The first match wins, so a repeated header such as Set-Cookie gives its earliest value.
std::optional<std::string> HttpResponse::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (SameName(key, name)) return value;
  }
  return std::nullopt;
}

// Zero or a negative test value leaves the normal limit in force.
long ReceiveTimeLimitMilliseconds(long normal) {
  const int forTesting = g_testReceiveLimit.load();
  return forTesting > 0 ? forTesting : normal;
}

void SetReceiveTimeLimitForTesting(int milliseconds) { g_testReceiveLimit.store(milliseconds); }

void SetTransferDeadlineForTesting(int milliseconds) { g_testDeadline.store(milliseconds); }

void StopAllTransfers() { g_stopAll.store(true); }
void ResumeTransfers() { g_stopAll.store(false); }
bool TransfersStopped() { return g_stopAll.load(); }

HttpTransfer::HttpTransfer() {
  // Workers may construct transfers at the same time; call_once lets one initialise the library
  // while the others wait.
  std::call_once(g_globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  handle_ = curl_easy_init();
  if (!handle_) return;
  // Keeps libcurl from using signals for timeouts, which would be unsuitable in a program with
  // several threads.
  curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT, kConnectTimeLimitSeconds);
  curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle_, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
  // libcurl keeps this address, so the object must stay where it is while the handle is in use.
  curl_easy_setopt(handle_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
  curl_easy_setopt(handle_, CURLOPT_HEADERDATA, this);
  // The progress callback runs about once a second even while nothing arrives; it is
  // where a stop of all transfers takes effect.
  curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::OnProgress);
  curl_easy_setopt(handle_, CURLOPT_XFERINFODATA, this);
  Restrict("http");
}

HttpTransfer::~HttpTransfer() {
  // The handle goes first because it may still refer to the header list, which libcurl does not
  // copy.
  if (handle_) curl_easy_cleanup(handle_);
  if (headerLines_) curl_slist_free_all(headerLines_);
}

// Applies to redirects as well, so a server cannot send the request on to a protocol the caller
// did not allow.
void HttpTransfer::Restrict(const char* protocols) {
  curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(handle_, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
}

void HttpTransfer::SetReceiveTimeLimit(long milliseconds) {
  // libcurl's low-speed limit averages over several seconds, so a trickle keeps a request
  // alive long past the limit. The progress callback sees every second of silence.
  receiveLimitMs_ = milliseconds;
  // Replaces the constructor's connect limit: 10000 ms stays 10000, while 60000 is held to 30000.
  curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, std::min(milliseconds, kConnectTimeLimitSeconds * 1000));
}

void HttpTransfer::AddHeaderLine(const std::string& line) {
  // A failed append returns null and leaves the old list intact, so only the new line is lost.
  if (curl_slist* grown = curl_slist_append(headerLines_, line.c_str())) headerLines_ = grown;
}

void HttpTransfer::SetBodySink(BodySink sink, void* context) {
  sink_ = sink;
  sinkContext_ = context;
}

HttpResponse HttpTransfer::Perform() {
  response_ = HttpResponse{};
  if (!handle_) return response_;
  // Checked before any connection is made, so a transfer begun after the stop fails at once.
  if (g_stopAll.load()) {
    response_.result = CURLE_ABORTED_BY_CALLBACK;
    return std::move(response_);
  }
  long deadlineMs = g_testDeadline.load() > 0 ? static_cast<long>(g_testDeadline.load()) : kTransferDeadlineMs;
  if (const std::optional<long> budget = TransferBudget::RemainingMs()) {
    // Must return here: libcurl reads a timeout of zero as no timeout at all.
    if (*budget <= 0) {
      response_.result = CURLE_OPERATION_TIMEDOUT;
      return std::move(response_);
    }
    // The shorter bound wins: with the normal 120000 ms deadline and 5000 ms of budget left, the
    // transfer gets 5000.
    deadlineMs = std::min(deadlineMs, *budget);
  }
  curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, deadlineMs);
  if (headerLines_) curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headerLines_);
  // Silence is measured from here, not from when the object was constructed.
  lastActivity_ = std::chrono::steady_clock::now();
  response_.result = curl_easy_perform(handle_);
  // Read even after a failure, so a body that broke off still carries its status; it is 0 when no
  // response arrived.
  curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &response_.status);
  return std::move(response_);
}

// The callbacks run inside libcurl, which is C: an exception (no memory for the body)
// must end the transfer there instead of unwinding through it.
size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) try {
  auto* transfer = static_cast<HttpTransfer*>(self);
  const size_t bytes = size * count;
  // A sink takes the data in place of the body, so the body limit does not apply. Returning 0 for
  // a non-empty piece makes libcurl fail the transfer.
  if (transfer->sink_) return transfer->sink_(transfer->sinkContext_, data, bytes) ? bytes : 0;
  std::string& body = transfer->response_.body;
  // The min keeps the unsigned subtraction from wrapping. With a limit of 100 and 90 bytes held, a
  // 25-byte piece has room for 10: those are kept, and the transfer ends marked as cut.
  const size_t room = transfer->bodyLimit_ - std::min(transfer->bodyLimit_, body.size());
  if (bytes > room) {
    body.append(data, room);
    transfer->response_.bodyCut = true;
    return 0;  // stops the transfer: nothing more is wanted
  }
  body.append(data, bytes);
  return bytes;
} catch (const std::exception&) {
  return 0;
}

int HttpTransfer::OnProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t,
                             curl_off_t uploaded) {
  if (g_stopAll.load()) return 1;  // non-zero aborts
  auto* transfer = static_cast<HttpTransfer*>(self);
  // Without a receive limit, only the stop flag above can abort from here.
  if (transfer->receiveLimitMs_ <= 0) return 0;
  const auto now = std::chrono::steady_clock::now();
  // Movement in either direction counts as activity, so a long upload is not taken for silence.
  if (downloaded != transfer->lastDownloaded_ || uploaded != transfer->lastUploaded_) {
    transfer->lastDownloaded_ = downloaded;
    transfer->lastUploaded_ = uploaded;
    transfer->lastActivity_ = now;
    return 0;
  }
  const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(now - transfer->lastActivity_);
  return silent.count() >= transfer->receiveLimitMs_ ? 1 : 0;  // non-zero aborts
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) try {
  auto* transfer = static_cast<HttpTransfer*>(self);
  const size_t bytes = size * count;
  // Headers count as activity too, even before a body byte has moved the download counter.
  transfer->lastActivity_ = std::chrono::steady_clock::now();
  const std::string line(data, bytes);
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response begins (after a redirect or an interim answer): only the last counts.
    transfer->response_.headers.clear();
    transfer->response_.body.clear();
    return bytes;
  }
  const size_t colon = line.find(':');
  // The blank line that ends the headers has no colon and is skipped. Splitting at the first colon
  // keeps later ones in the value: "Host: a:80" gives "a:80".
  if (colon != std::string::npos) {
    transfer->response_.headers.emplace_back(TrimBlanks(line.substr(0, colon)),
                                             TrimBlanks(line.substr(colon + 1)));
  }
  return bytes;
} catch (const std::exception&) {
  return 0;
}

}  // namespace net
