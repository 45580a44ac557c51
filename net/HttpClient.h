#pragma once
// The program's blocking HTTP requests. Each call makes its own connection, does one
// request and closes everything: no connection, cookie store or cache survives a call.
// Calls run on the calling thread (always a worker thread), take no locks and may run at
// the same time. None reports anything to the user or the log; callers decide.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace net {

// Bodies kept in memory (the three GETs) fail their request beyond this size, and a
// download to disk beyond kDownloadLimit: a feed is small, and a server sending without
// end must not take the program's memory or disk.
inline constexpr size_t kInMemoryBodyLimit = 16u << 20;
inline constexpr size_t kDownloadLimit = 64u << 20;

// Result codes of the three GET operations; 0 or more is success.
inline constexpr int32_t kHttpOk = 0;
inline constexpr int32_t kHttpFailure = static_cast<int32_t>(0x80000000u);
// The address names port 443, which the two plain-HTTP operations refuse.
inline constexpr int32_t kHttpInvalidArgument = static_cast<int32_t>(0x80070057u);

// GET over plain HTTP with no agent text and a 10-second receive limit. An address
// without a scheme is tried again with "http://". Status 200 gives the whole body up to
// its first zero byte; 401 and 407 succeed with an empty text; anything else fails.
int32_t HttpGetSimple(const std::string& address, std::string& text);

// As HttpGetSimple, with a random "0.dddddddddd" agent text and the referrer (when given);
// the body is read in 1024-byte pieces, each kept up to its first zero byte.
int32_t HttpGetWithReferer(const std::string& address, const std::optional<std::string>& referrer,
                           std::string& text);

// GET of any http or https address (peers verified against the system's certificates),
// with the product name as agent text and 10-second receive limits. Status 200 to 299
// gives the body; a Content-Type that contains "utf-8" (in lower case) converts it from
// UTF-8 to the ANSI code page. A failure while the body is read keeps the part read.
int32_t HttpGetPage(const std::string& address, std::string& text);

// Downloads into a per-user cache folder, reads the file (up to its first zero byte) and
// deletes it.
bool UrlDownloadToText(const std::string& address, std::string& text);

// Request methods of HttpSendData, by number.
enum HttpVerb : int { kVerbPost = 0, kVerbGet, kVerbHead, kVerbPut, kVerbLink, kVerbDelete, kVerbUnlink };
// Bodies of HttpSendData are cut at this size; nothing is kept past it.
inline constexpr size_t kSendDataBodyLimit = 1048576;

// One request to host (which may name a port, "host:8080"; else port 80) and path, with
// the product name as agent text and no cookie handling. Each header line is added only
// when the request has no header of that name yet. For status 200 the text is the body
// (inflated first when inflate is set) up to its first zero byte, and the cookie is the
// value of the first Set-Cookie header; otherwise both are empty. An unknown verb number
// fails like an unreachable host.
void HttpSendData(const std::string& host, const std::string& path,
                  const std::vector<std::string>& headerLines, const std::string& body, bool inflate,
                  int verb, std::string& text, std::string& cookie);

// Tests shorten the receive time limit (milliseconds; 0: back to the normal limits).
void SetReceiveTimeLimitForTesting(int milliseconds);

// Every transfer ends after this long, whatever arrives: a server trickling a byte every
// few seconds never trips the receive limit.
inline constexpr long kTransferDeadlineMs = 2 * 60 * 1000;
// Tests shorten it (milliseconds; 0: back to kTransferDeadlineMs).
void SetTransferDeadlineForTesting(int milliseconds);

// For shutdown: aborts every running transfer within about a second and fails every later
// one at once, process-wide, so the feed threads can be joined without waiting for a
// silent server.
void StopAllTransfers();
// Lets transfers run again (tests).
void ResumeTransfers();
bool TransfersStopped();

}  // namespace net
