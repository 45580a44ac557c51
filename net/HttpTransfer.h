#pragma once
// One libcurl easy handle for one request: the response's final status, its headers and
// its body are collected; the handle and everything it holds go away with the object.
#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace net {

struct HttpResponse {
  CURLcode result = CURLE_FAILED_INIT;
  long status = 0;
  std::string body;
  bool bodyCut = false;  // the body limit was reached; the rest was not read
  // Headers of the last response (after redirects), in order.
  std::vector<std::pair<std::string, std::string>> headers;

  // Value of the first header of that name (any letter case).
  std::optional<std::string> Header(const std::string& name) const;
  // The transfer ended normally, or stopped only because the body limit was reached.
  bool Complete() const { return result == CURLE_OK || (result == CURLE_WRITE_ERROR && bodyCut); }
};

class HttpTransfer {
 public:
  HttpTransfer();
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  bool Valid() const { return handle_ != nullptr; }
  CURL* Handle() const { return handle_; }

  // Allowed protocols for the request and for redirects, e.g. "http" or "http,https".
  void Restrict(const char* protocols);
  // No byte received (or sent) for this long ends the transfer; also bounds the
  // connection set-up. Every transfer also ends at the overall deadline and when
  // StopAllTransfers is called (net/HttpClient.h).
  void SetReceiveTimeLimit(long milliseconds);
  void AddHeaderLine(const std::string& line);
  // Nothing past this many body bytes is kept; the transfer stops there.
  void SetBodyLimit(size_t limit) { bodyLimit_ = limit; }
  // Body bytes go to this callback instead of the response's body text; returning false
  // stops the transfer.
  using BodySink = bool (*)(void* context, const char* data, size_t size);
  void SetBodySink(BodySink sink, void* context);

  HttpResponse Perform();

 private:
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded);

  CURL* handle_ = nullptr;
  curl_slist* headerLines_ = nullptr;
  size_t bodyLimit_ = static_cast<size_t>(-1);
  BodySink sink_ = nullptr;
  void* sinkContext_ = nullptr;
  HttpResponse response_;
  long receiveLimitMs_ = 0;
  std::chrono::steady_clock::time_point lastActivity_;
  curl_off_t lastDownloaded_ = 0;
  curl_off_t lastUploaded_ = 0;
};

// Milliseconds of silence that end a request with a receive time limit (tests shorten it).
long ReceiveTimeLimitMilliseconds(long normal);

}  // namespace net
