#include "net/HttpClient.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <utility>
#include <regex>
#include <thread>

#include "app/ProductIdentity.h"
#include "platform/CodePage.h"
#include "tests/net/Compression.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/support/TestFolder.h"

namespace {

using testing_support::LoopbackHttpServer;
using testing_support::RawHttpResponder;
using testing_support::TestFolder;

// Nothing listens on port 1 of the loopback address: connections are refused at once.
const std::string kRefusingAddress = "http://127.0.0.1:1/";

using testing_support::Gzip;
using testing_support::Zlib;

class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() {
    auto& routes = server.Routes();
    routes.Get("/page", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello page", "text/plain");
    });
    routes.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset == 0) sink.write("first,", 6);
        else if (offset == 6) sink.write("second", 6);
        else sink.done();
        return true;
      });
    });
    routes.Get("/denied", [](const httplib::Request&, httplib::Response& res) {
      res.status = 401;
      res.set_content("please log in", "text/plain");
    });
    routes.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_header("Set-Cookie", "lost=1");
      res.set_content("not here", "text/plain");
    });
    routes.Get("/zero", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string("ab\0cd", 5), "text/plain");
    });
    routes.Get("/zero-pieces", [](const httplib::Request&, httplib::Response& res) {
      // A zero byte in the first 1024-byte piece and one in the second.
      std::string body(2048, 'x');
      body[10] = '\0';
      body[1030] = '\0';
      res.set_content(body, "text/plain");
    });
    routes.Get("/utf8-lower", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("\xE4\xB8\xAD", "text/html; charset=utf-8");
    });
    routes.Get("/utf8-upper", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("\xE4\xB8\xAD", "text/html; charset=UTF-8");
    });
    routes.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/page");
    });
    routes.Get("/created", [](const httplib::Request&, httplib::Response& res) {
      res.status = 203;
      res.set_content("non-authoritative", "text/plain");
    });
    routes.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
      server.StallUntilStopped();
      res.set_content("too late", "text/plain");
    });
    routes.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      ++hanging;
      server.StallUntilStopped();
      res.set_content("too late", "text/plain");
    });
    // One byte a second for half a minute: never silent long enough for the receive limit.
    routes.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 30) {
          sink.done();
          return true;
        }
        if (offset > 0) std::this_thread::sleep_for(std::chrono::seconds(1));
        return sink.write("x", 1);
      });
    });
    // Bodies around the in-memory and the download limits, with and without a length.
    auto sized = [](size_t size, bool withLength) {
      return [size, withLength](const httplib::Request&, httplib::Response& res) {
        if (withLength) {
          res.set_content(std::string(size, 'b'), "text/plain");
          return;
        }
        res.set_chunked_content_provider("text/plain", [size](size_t offset, httplib::DataSink& sink) {
          if (offset >= size) {
            sink.done();
            return true;
          }
          const std::string piece(std::min<size_t>(65536, size - offset), 'b');
          return sink.write(piece.data(), piece.size());
        });
      };
    };
    routes.Get("/at-limit", sized(net::kInMemoryBodyLimit, true));
    routes.Get("/over-limit", sized(net::kInMemoryBodyLimit + 1, true));
    routes.Get("/over-limit-chunked", sized(net::kInMemoryBodyLimit + (1u << 20), false));
    routes.Get("/over-download-limit", sized(net::kDownloadLimit + (1u << 20), false));
    routes.Get("/half", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(100, "text/plain", [this](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset == 0) return sink.write("0123456789", 10);
        server.StallUntilStopped();
        return false;
      });
    });
  }
  ~HttpClientTest() override {
    net::SetReceiveTimeLimitForTesting(0);
    net::SetTransferDeadlineForTesting(0);
    net::ResumeTransfers();
  }

  // The silent-server cases wait out the receive limit; a short one keeps them quick.
  void ShortenReceiveLimit() { net::SetReceiveTimeLimitForTesting(300); }

  // Requests that reached "/hang" (before the server, which its handlers use).
  std::atomic<int> hanging{0};
  TestFolder folder;
  LoopbackHttpServer server;
};

// The three GETs side by side over the same answers.
TEST_F(HttpClientTest, GetOperationsOverTheCommonAnswers) {
  struct Case {
    const char* path;
    int32_t simple;
    std::string simpleText;
    int32_t referer;
    std::string refererText;
    int32_t page;
    std::string pageText;
  };
  const Case cases[] = {
      {"/page", net::kHttpOk, "hello page", net::kHttpOk, "hello page", net::kHttpOk, "hello page"},
      {"/chunked", net::kHttpOk, "first,second", net::kHttpOk, "first,second", net::kHttpOk, "first,second"},
      {"/denied", net::kHttpOk, "", net::kHttpOk, "", net::kHttpFailure, ""},
      {"/missing", net::kHttpFailure, "", net::kHttpFailure, "", net::kHttpFailure, ""},
      {"/zero", net::kHttpOk, "ab", net::kHttpOk, "ab", net::kHttpOk, "ab"},
      {"/moved", net::kHttpOk, "hello page", net::kHttpOk, "hello page", net::kHttpOk, "hello page"},
      {"/created", net::kHttpFailure, "", net::kHttpFailure, "", net::kHttpOk, "non-authoritative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text = "stale";
    EXPECT_EQ(net::HttpGetSimple(server.Url(c.path), text), c.simple);
    EXPECT_EQ(text, c.simpleText);
    text = "stale";
    EXPECT_EQ(net::HttpGetWithReferer(server.Url(c.path), std::nullopt, text), c.referer);
    EXPECT_EQ(text, c.refererText);
    text = "stale";
    EXPECT_EQ(net::HttpGetPage(server.Url(c.path), text), c.page);
    EXPECT_EQ(text, c.pageText);
  }
}

// A body that simply runs until the connection closes, with no length and no chunks.
TEST_F(HttpClientTest, BodyWithoutContentLengthIsReadWhole) {
  RawHttpResponder raw("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nall of the body");
  for (auto get : {+[](const std::string& a, std::string& t) { return net::HttpGetSimple(a, t); },
                   +[](const std::string& a, std::string& t) { return net::HttpGetWithReferer(a, std::nullopt, t); },
                   +[](const std::string& a, std::string& t) { return net::HttpGetPage(a, t); }}) {
    std::string text;
    EXPECT_EQ(get(raw.Url("/"), text), net::kHttpOk);
    EXPECT_EQ(text, "all of the body");
  }
}

TEST_F(HttpClientTest, RefererPiecesAreEachCutAtTheirFirstZeroByte) {
  std::string text;
  ASSERT_EQ(net::HttpGetWithReferer(server.Url("/zero-pieces"), std::nullopt, text), net::kHttpOk);
  EXPECT_EQ(text, std::string(10 + 6, 'x'));
  // The other GETs cut the whole body at its first zero byte.
  ASSERT_EQ(net::HttpGetSimple(server.Url("/zero-pieces"), text), net::kHttpOk);
  EXPECT_EQ(text, std::string(10, 'x'));
}

TEST_F(HttpClientTest, AgentTextsAndReferrer) {
  std::string text;
  net::HttpGetSimple(server.Url("/page"), text);
  net::HttpGetWithReferer(server.Url("/page"), std::string("http://example.org/from"), text);
  net::HttpGetWithReferer(server.Url("/page"), std::nullopt, text);
  net::HttpGetPage(server.Url("/page"), text);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);

  EXPECT_FALSE(requests[0].HasHeader("User-Agent"));
  EXPECT_FALSE(requests[0].HasHeader("Referer"));
  EXPECT_EQ(requests[0].Header("Accept"), "*/*");

  const std::regex randomAgent("0\\.[0-9]{10}");
  EXPECT_TRUE(std::regex_match(requests[1].Header("User-Agent"), randomAgent)) << requests[1].Header("User-Agent");
  EXPECT_TRUE(std::regex_match(requests[2].Header("User-Agent"), randomAgent));
  EXPECT_NE(requests[1].Header("User-Agent"), requests[2].Header("User-Agent"));
  EXPECT_EQ(requests[1].Header("Referer"), "http://example.org/from");
  EXPECT_FALSE(requests[2].HasHeader("Referer"));

  EXPECT_EQ(requests[3].Header("User-Agent"), app::Identity().productName);
}

TEST_F(HttpClientTest, AddressesOfThePlainHttpGets) {
  std::string text;
  // No scheme: tried again as http://.
  EXPECT_EQ(net::HttpGetSimple("127.0.0.1:" + std::to_string(server.Port()) + "/page", text), net::kHttpOk);
  EXPECT_EQ(text, "hello page");
  // Port 443, stated or implied, is refused before any connection is tried.
  for (const std::string address : {"127.0.0.1:443/page", "https://127.0.0.1/page", "http://127.0.0.1:443/"}) {
    SCOPED_TRACE(address);
    text = "stale";
    EXPECT_EQ(net::HttpGetSimple(address, text), net::kHttpInvalidArgument);
    EXPECT_EQ(text, "");
    EXPECT_EQ(net::HttpGetWithReferer(address, std::nullopt, text), net::kHttpInvalidArgument);
  }
  EXPECT_EQ(net::HttpGetSimple("", text), net::kHttpFailure);
  EXPECT_EQ(net::HttpGetSimple(kRefusingAddress, text), net::kHttpFailure);
  EXPECT_EQ(net::HttpGetPage(kRefusingAddress, text), net::kHttpFailure);
  EXPECT_EQ(net::HttpGetPage("ftp://127.0.0.1/", text), net::kHttpFailure);
}

TEST_F(HttpClientTest, PageCharsetRule) {
  platform::SetAnsiCodePageForTesting("GBK");
  std::string text;
  EXPECT_EQ(net::HttpGetPage(server.Url("/utf8-lower"), text), net::kHttpOk);
  EXPECT_EQ(text, "\xD6\xD0");
  EXPECT_EQ(net::HttpGetPage(server.Url("/utf8-upper"), text), net::kHttpOk);
  EXPECT_EQ(text, "\xE4\xB8\xAD");
  // Only the page fetch converts.
  EXPECT_EQ(net::HttpGetSimple(server.Url("/utf8-lower"), text), net::kHttpOk);
  EXPECT_EQ(text, "\xE4\xB8\xAD");
  platform::SetAnsiCodePageForTesting("");
}

TEST_F(HttpClientTest, SilentServerEndsAtTheReceiveTimeLimit) {
  ShortenReceiveLimit();
  std::string text = "stale";
  EXPECT_EQ(net::HttpGetSimple(server.Url("/silent"), text), net::kHttpFailure);
  EXPECT_EQ(text, "");
  EXPECT_EQ(net::HttpGetPage(server.Url("/silent"), text), net::kHttpFailure);
  EXPECT_EQ(text, "");
  // The page fetch keeps what arrived before the silence; the simple GET keeps nothing.
  EXPECT_EQ(net::HttpGetPage(server.Url("/half"), text), net::kHttpFailure);
  EXPECT_EQ(text, "0123456789");
  EXPECT_EQ(net::HttpGetSimple(server.Url("/half"), text), net::kHttpFailure);
  EXPECT_EQ(text, "");
}

TEST_F(HttpClientTest, ATricklingServerEndsAtTheOverallDeadline) {
  net::SetTransferDeadlineForTesting(1500);
  std::string text;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(net::HttpGetPage(server.Url("/trickle"), text), net::kHttpFailure);
  EXPECT_EQ(net::HttpGetSimple(server.Url("/trickle"), text), net::kHttpFailure);
  EXPECT_FALSE(net::UrlDownloadToText(server.Url("/trickle"), text));
  // Without the deadline each would take the trickle's half minute.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(HttpClientTest, StoppedTransfersFailAtOnceUntilResumed) {
  std::string text;
  net::StopAllTransfers();
  EXPECT_TRUE(net::TransfersStopped());
  EXPECT_EQ(net::HttpGetSimple(server.Url("/page"), text), net::kHttpFailure);
  EXPECT_EQ(net::HttpGetPage(server.Url("/page"), text), net::kHttpFailure);
  EXPECT_FALSE(net::UrlDownloadToText(server.Url("/page"), text));
  std::string cookie;
  net::HttpSendData("127.0.0.1:" + std::to_string(server.Port()), "/page", {}, "", false, net::kVerbGet, text, cookie);
  EXPECT_EQ(text, "");
  EXPECT_TRUE(server.Requests().empty());

  net::ResumeTransfers();
  EXPECT_EQ(net::HttpGetPage(server.Url("/page"), text), net::kHttpOk);
  EXPECT_FALSE(text.empty());
}

TEST_F(HttpClientTest, StoppingAbortsARunningTransferToASilentServer) {
  std::string text;
  int32_t result = 0;
  std::thread request([&] { result = net::HttpGetPage(server.Url("/hang"), text); });
  while (hanging.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto start = std::chrono::steady_clock::now();
  net::StopAllTransfers();
  request.join();
  // The normal receive limit is ten seconds; the stop acts within about one.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(result, net::kHttpFailure);
}

TEST_F(HttpClientTest, DownloadGoesThroughTheCacheFolderAndLeavesNothing) {
  std::string text;
  ASSERT_TRUE(net::UrlDownloadToText(server.Url("/zero"), text));
  EXPECT_EQ(text, "ab");
  ASSERT_TRUE(net::UrlDownloadToText(server.Url("/chunked"), text));
  EXPECT_EQ(text, "first,second");
  const std::string cache = folder.File("cache/" + app::Identity().internalName + "/downloads");
  ASSERT_TRUE(std::filesystem::is_directory(cache));
  EXPECT_TRUE(std::filesystem::is_empty(cache));

  text = "stale";
  EXPECT_FALSE(net::UrlDownloadToText(server.Url("/missing"), text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(net::UrlDownloadToText(kRefusingAddress, text));
  EXPECT_TRUE(std::filesystem::is_empty(cache));
}

// Bodies are kept in memory only up to a limit: a longer one fails the request instead
// of taking the program's memory.
TEST_F(HttpClientTest, BodiesOverTheLimitFailTheGets) {
  using Get = int32_t (*)(const std::string&, std::string&);
  const std::pair<const char*, Get> gets[] = {
      {"simple", &net::HttpGetSimple},
      {"referrer", [](const std::string& address, std::string& text) {
         return net::HttpGetWithReferer(address, std::nullopt, text);
       }},
      {"page", &net::HttpGetPage},
  };
  for (const auto& [name, get] : gets) {
    SCOPED_TRACE(name);
    std::string text;
    EXPECT_EQ(get(server.Url("/at-limit"), text), net::kHttpOk);
    EXPECT_EQ(text.size(), net::kInMemoryBodyLimit);
    for (const char* path : {"/over-limit", "/over-limit-chunked"}) {
      SCOPED_TRACE(path);
      EXPECT_EQ(get(server.Url(path), text), net::kHttpFailure);
      EXPECT_EQ(text, "");
    }
  }
}

TEST_F(HttpClientTest, DownloadsOverTheLimitFailAndLeaveNoFile) {
  std::string text;
  EXPECT_FALSE(net::UrlDownloadToText(server.Url("/over-download-limit"), text));
  EXPECT_EQ(text, "");
  const std::string cache = folder.File("cache/" + app::Identity().internalName + "/downloads");
  EXPECT_TRUE(std::filesystem::is_empty(cache));
}

// A killed program leaves its download file behind; the next download clears those no
// transfer can still be writing (every transfer ends at its deadline).
TEST_F(HttpClientTest, ADownloadRemovesFilesLeftByKilledRuns) {
  const std::string cache = folder.File("cache/" + app::Identity().internalName + "/downloads/");
  const std::string stale = folder.Write("cache/" + app::Identity().internalName + "/downloads/download-OLD123.tmp", "x");
  const std::string running = folder.Write("cache/" + app::Identity().internalName + "/downloads/download-NEW123.tmp", "x");
  const std::string foreign = folder.Write("cache/" + app::Identity().internalName + "/downloads/notes.txt", "x");
  for (const std::string& path : {stale, foreign}) {
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
  }
  std::string text;
  ASSERT_TRUE(net::UrlDownloadToText(server.Url("/page"), text));
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(running));
  EXPECT_TRUE(std::filesystem::exists(foreign));
}

class HttpSendDataTest : public HttpClientTest {
 protected:
  HttpSendDataTest() {
    auto& routes = server.Routes();
    routes.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("Set-Cookie", "session=abc; Path=/");
      res.set_header("Set-Cookie", "second=2");
      res.set_content("got:" + req.body, "text/plain");
    });
    routes.Get("/echo", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("plain reply", "text/plain");
    });
    routes.Post("/gzip", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Gzip("inflated text"), "application/octet-stream");
    });
    routes.Post("/zlib", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Zlib("zlib text"), "application/octet-stream");
    });
    routes.Post("/large", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(net::kSendDataBodyLimit + 5000, 'L'), "text/plain");
    });
    routes.Post("/see-other", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/echo", 303);
    });
    routes.Post("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_header("Set-Cookie", "lost=1");
      res.set_content("not here", "text/plain");
    });
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(server.Port()); }
  std::string text;
  std::string cookie;
};

TEST_F(HttpSendDataTest, PostCarriesItsBodyAndReturnsTheFirstCookie) {
  net::HttpSendData(Host(), "/echo", {}, "0123456789", false, net::kVerbPost, text, cookie);
  EXPECT_EQ(text, "got:0123456789");
  EXPECT_EQ(cookie, "session=abc; Path=/");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].Header("Content-Length"), "10");
  EXPECT_EQ(requests[0].Header("User-Agent"), app::Identity().productName);
  // Only what the request itself carries: no type, accept or expectation made up for it.
  EXPECT_FALSE(requests[0].HasHeader("Content-Type"));
  EXPECT_FALSE(requests[0].HasHeader("Accept"));
  EXPECT_FALSE(requests[0].HasHeader("Expect"));
  EXPECT_FALSE(requests[0].HasHeader("Cookie"));
}

TEST_F(HttpSendDataTest, HeaderLinesAreAddedOnlyWhenNew) {
  net::HttpSendData(Host(), "/echo", {"X-One: 1", "Cookie: a=b", "X-One: 2", "User-Agent: other", "no colon"},
                    "", false, net::kVerbGet, text, cookie);
  EXPECT_EQ(text, "plain reply");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].headers.count("X-One"), 1u);
  EXPECT_EQ(requests[0].Header("X-One"), "1");
  EXPECT_EQ(requests[0].Header("Cookie"), "a=b");
  EXPECT_EQ(requests[0].Header("User-Agent"), app::Identity().productName);
  EXPECT_EQ(requests[0].body, "");
  EXPECT_FALSE(requests[0].HasHeader("Content-Length"));
}

TEST_F(HttpSendDataTest, InflateFlagOverCompressedAndPlainBodies) {
  struct Case {
    const char* path;
    bool inflate;
    std::string expected;
  };
  const std::string gzipped = Gzip("inflated text");
  const Case cases[] = {
      {"/gzip", true, "inflated text"},
      {"/zlib", true, "zlib text"},
      // As received, up to the first zero byte (the gzip header holds one early).
      {"/gzip", false, std::string(gzipped.c_str())},
      // Plain text is no zlib stream: nothing could be inflated.
      {"/echo", true, ""},
      {"/echo", false, "got:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.inflate ? " inflated" : " raw"));
    net::HttpSendData(Host(), c.path, {}, "", c.inflate, net::kVerbPost, text, cookie);
    EXPECT_EQ(text, c.expected);
  }
}

TEST_F(HttpSendDataTest, FailuresGiveTwoEmptyTexts) {
  net::HttpSendData(Host(), "/missing", {}, "", false, net::kVerbPost, text, cookie);
  EXPECT_EQ(text, "");
  EXPECT_EQ(cookie, "");
  net::HttpSendData("127.0.0.1:1", "/", {}, "", false, net::kVerbPost, text, cookie);
  EXPECT_EQ(text, "");
  net::HttpSendData("", "/echo", {}, "", false, net::kVerbPost, text, cookie);
  EXPECT_EQ(text, "");
  // A host text that would turn into a user name or a different path is no host.
  net::HttpSendData("evil@" + Host(), "/echo", {}, "", false, net::kVerbPost, text, cookie);
  EXPECT_EQ(text, "");
  net::HttpSendData(Host(), "/echo", {}, "", false, 7, text, cookie);
  EXPECT_EQ(text, "");
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(HttpSendDataTest, BodyBeyondTheLimitIsCut) {
  net::HttpSendData(Host(), "/large", {}, "", false, net::kVerbPost, text, cookie);
  EXPECT_EQ(text.size(), net::kSendDataBodyLimit);
  EXPECT_EQ(text.find_first_not_of('L'), std::string::npos);
}

// "See other" answers a POST with where to GET the result.
TEST_F(HttpSendDataTest, APostAnsweredWithSeeOtherIsFollowedWithAGet) {
  net::HttpSendData(Host(), "/see-other", {}, "form=1", false, net::kVerbPost, text, cookie);
  EXPECT_EQ(text, "plain reply");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, "form=1");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].path, "/echo");
}

TEST_F(HttpSendDataTest, VerbsByNumber) {
  RawHttpResponder raw("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
  const std::string host = "127.0.0.1:" + std::to_string(raw.Port());
  const char* const expected[] = {"POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK"};
  for (int verb = 0; verb <= 6; ++verb) {
    net::HttpSendData(host, "/v?x=1", {}, verb == net::kVerbPut ? "data" : "", false, verb, text, cookie);
    EXPECT_EQ(text, verb == net::kVerbHead ? "" : "ok") << expected[verb];
  }
  const auto requests = raw.Requests();
  ASSERT_EQ(requests.size(), 7u);
  for (int verb = 0; verb <= 6; ++verb) {
    EXPECT_EQ(requests[verb].rfind(std::string(expected[verb]) + " /v?x=1 HTTP/1.1\r\n", 0), 0u) << requests[verb];
  }
  EXPECT_NE(requests[net::kVerbPost].find("Content-Length: 0\r\n"), std::string::npos);
  EXPECT_NE(requests[net::kVerbPut].find("\r\n\r\ndata"), std::string::npos);
}

// A self-signed certificate for 127.0.0.1, written as PEM files.
void WriteSelfSignedCertificate(const std::string& certificatePath, const std::string& keyPath) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* certificate = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  X509_sign(certificate, key, EVP_sha256());
  FILE* out = std::fopen(certificatePath.c_str(), "w");
  PEM_write_X509(out, certificate);
  std::fclose(out);
  out = std::fopen(keyPath.c_str(), "w");
  PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(out);
  X509_free(certificate);
  EVP_PKEY_free(key);
}

TEST(HttpsPeerTest, PageFetchRefusesAPeerItCannotVerify) {
  TestFolder folder;
  const std::string certificate = folder.File("server.pem");
  const std::string key = folder.File("server.key");
  WriteSelfSignedCertificate(certificate, key);
  httplib::SSLServer server(certificate.c_str(), key.c_str());
  ASSERT_TRUE(server.is_valid());
  server.Get("/page", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secret page", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  setenv("no_proxy", "127.0.0.1", 1);

  std::string text = "stale";
  EXPECT_EQ(net::HttpGetPage("https://127.0.0.1:" + std::to_string(port) + "/page", text), net::kHttpFailure);
  EXPECT_EQ(text, "");
  server.stop();
  listener.join();
}

}  // namespace
