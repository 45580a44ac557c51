/*
 * Runs two kinds of test server, each on its own thread and on a loopback port the system picks,
 * and records what clients send. The httplib server's handlers run on other threads than the test,
 * so the record and the stop flag are shared under one mutex, with a condition variable for those
 * who wait. The raw responder serves one connection at a time from a polling loop: read a request,
 * record it, send the fixed bytes, close.
 */
#include "tests/net/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace testing_support {
namespace {

// Requests to the loopback servers must never go through a proxy of the environment.
void BypassProxies() {
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  setenv("NO_PROXY", "127.0.0.1,localhost", 1);
}

}  // namespace

// A missing header and an empty one both give an empty string; HasHeader() tells them apart.
std::string RecordedRequest::Header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

LoopbackHttpServer::LoopbackHttpServer() {
  BypassProxies();
  // The log entry is written after the answer went out, so a client may see the answer
  // first, and the next request's entry can overtake it. Each request gets its place as it
  // arrives; its entry fills that place, and Requests() waits until every place is filled.
  server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The size before the append is the index of the new place: 0 for the first request, 1 for the
    // second.
    arrivals_[&request] = places_.size();
    places_.emplace_back();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_.set_logger([this](const httplib::Request& request, const httplib::Response&) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      RecordedRequest recorded{request.method, request.path, request.headers, request.body};
      auto arrival = arrivals_.find(&request);
      // A request logged without having passed the pre-routing handler has no place, so it goes to
      // the end.
      if (arrival == arrivals_.end()) {
        places_.emplace_back(std::move(recorded));
      } else {
        places_[arrival->second] = std::move(recorded);
        arrivals_.erase(arrival);
      }
    }
    changed_.notify_all();
  });
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    // Handlers held in StallUntilStopped() must be let go before the join, or the server thread
    // could not finish.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  server_.stop();
  thread_.join();
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<RecordedRequest> LoopbackHttpServer::Requests() const {
  std::unique_lock<std::mutex> lock(mutex_);
  // After ten seconds the wait gives up and unfilled places are skipped: with the second of three
  // unanswered, the first and third are returned.
  changed_.wait_for(lock, std::chrono::seconds(10), [this] { return arrivals_.empty(); });
  std::vector<RecordedRequest> answered;
  for (const auto& place : places_) {
    if (place) answered.push_back(*place);
  }
  return answered;
}

void LoopbackHttpServer::StallUntilStopped() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return stopping_; });
}

RawHttpResponder::RawHttpResponder(std::string response) : response_(std::move(response)) {
  BypassProxies();
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays zero, so the system chooses one; getsockname then writes it into the same
  // structure.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 8) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on a loopback port");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

RawHttpResponder::~RawHttpResponder() {
  stop_ = true;
  // Serve() sees the flag after a poll of at most 20 ms; the listener is closed only once nobody
  // polls it.
  thread_.join();
  close(listener_);
}

std::string RawHttpResponder::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> RawHttpResponder::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void RawHttpResponder::Serve() {
  while (!stop_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, 20) <= 0) continue;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    // Read the head, then as much body as it announces.
    std::string request;
    size_t wanted = std::string::npos;
    char buffer[4096];
    while (!stop_) {
      pollfd readable{connection, POLLIN, 0};
      if (poll(&readable, 1, 20) <= 0) continue;
      const ssize_t n = read(connection, buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
      // The blank line may arrive split over two reads, so the whole text is searched.
      const size_t headEnd = request.find("\r\n\r\n");
      if (headEnd == std::string::npos) continue;
      if (wanted == std::string::npos) {
        size_t bodyLength = 0;
        const size_t field = request.find("Content-Length:");
        // 15 is the length of the field name with its colon. With the head ending at 60 and a
        // length of 5, wanted is 60 + 4 + 5 = 69.
        if (field != std::string::npos && field < headEnd) bodyLength = std::strtoul(request.c_str() + field + 15, nullptr, 10);
        wanted = headEnd + 4 + bodyLength;
      }
      if (request.size() >= wanted) break;
    }
    {
      // Recorded before the answer goes out, so a client that has its answer finds its request in
      // Requests().
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(request);
    }
    size_t sent = 0;
    while (sent < response_.size()) {
      // One send may take only part of the bytes, and a client that has gone must not raise
      // SIGPIPE.
      const ssize_t n = send(connection, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    shutdown(connection, SHUT_WR);
    close(connection);
  }
}

}  // namespace testing_support
