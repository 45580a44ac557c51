#pragma once
// HTTP servers on 127.0.0.1 for the request tests: a cpp-httplib server for ordinary
// answers and a raw responder for answers httplib will not produce (a body that ends
// with the connection, unusual verbs). Both stop with the object, never outlive a test.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct RecordedRequest {
  std::string method;
  std::string path;
  httplib::Headers headers;
  std::string body;
  bool HasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
  std::string Header(const std::string& name) const;
};

class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  ~LoopbackHttpServer();

  // Register routes before the first request.
  httplib::Server& Routes() { return server_; }
  int Port() const { return port_; }
  std::string Url(const std::string& path) const;
  // The requests answered so far, in the order they arrived (waits for the record of any
  // answer still being sent).
  std::vector<RecordedRequest> Requests() const;
  // Called by a handler: waits, silent, until the server stops.
  void StallUntilStopped();

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  // Requests in the order they arrived; a place stays empty until its answer is logged.
  std::vector<std::optional<RecordedRequest>> places_;
  std::map<const httplib::Request*, size_t> arrivals_;
};

// Answers every connection with the same bytes, then closes it.
class RawHttpResponder {
 public:
  explicit RawHttpResponder(std::string response);
  ~RawHttpResponder();

  int Port() const { return port_; }
  std::string Url(const std::string& path) const;
  // The request texts received (request line, headers and body as sent).
  std::vector<std::string> Requests() const;

 private:
  void Serve();

  std::string response_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

}  // namespace testing_support
