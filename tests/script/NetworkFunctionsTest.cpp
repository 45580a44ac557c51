/*
 * Drives the network functions that scripts call against an HTTP server on the loopback address.
 * The fixture sets up the routes, WithServer writes the server's address into the Lua text, and
 * the script compares return values while it loads. Afterwards the C++ side looks at the requests
 * the server recorded, in the order of the calls, to check what was really sent.
 */
#include "script/NetworkFunctions.h"

#include <zlib.h>

#include "app/ProductIdentity.h"
#include "net/HttpClient.h"
#include "platform/CodePage.h"
#include "tests/net/Compression.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/script/LuaScriptTest.h"

namespace {

using testing_support::LoopbackHttpServer;
using testing_support::LuaScriptTest;

using testing_support::Gzip;

// Replaces every "$URL" of a script with the server's address and "$HOST" with its host.
std::string WithServer(std::string body, const LoopbackHttpServer& server) {
  const std::string host = "127.0.0.1:" + std::to_string(server.Port());
  // Each search starts again from the beginning, which ends only because the inserted address does
  // not contain the placeholder itself.
  for (size_t at; (at = body.find("$URL")) != std::string::npos;) body.replace(at, 4, server.Url(""));
  for (size_t at; (at = body.find("$HOST")) != std::string::npos;) body.replace(at, 5, host);
  return body;
}

class NetworkFunctionsTest : public LuaScriptTest {
 protected:
  NetworkFunctionsTest() {
    auto& routes = server.Routes();
    routes.Get("/page", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello page", "text/plain");
    });
    routes.Get("/lower", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("\xE4\xB8\xAD", "text/html; charset=utf-8");
    });
    // Sends the same three bytes as /lower, one Chinese character in UTF-8, and differs only in
    // the case of the charset name. With GBK set, gethtml turns the first into D6 D0 and leaves
    // this one as it is.
    routes.Get("/upper", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("\xE4\xB8\xAD", "text/html; charset=UTF-8");
    });
    routes.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("Set-Cookie", "id=7");
      res.set_content("posted:" + req.body, "text/plain");
    });
    // Shares its path with the POST route but answers differently and sets no cookie, so the reply
    // shows which verb was used.
    routes.Get("/echo", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("got", "text/plain");
    });
    // The packed body goes out without a Content-Encoding header, so nothing in the reply's
    // headers announces that it needs unpacking.
    routes.Post("/gzip", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Gzip("unpacked"), "application/octet-stream");
    });
  }

  LoopbackHttpServer server;
};

TEST_F(NetworkFunctionsTest, PageFunctions) {
  // Must come before Load, because the checks call the functions while the script is loading.
  platform::SetAnsiCodePageForTesting("GBK");
  ASSERT_TRUE(Load(WithServer(R"lua(
check("gethtml", R(vesk.gethtml("$URL/page")), R("hello page"))
check("gethtml utf-8", R(vesk.gethtml("$URL/lower")), R("\xD6\xD0"))
check("gethtml UTF-8 stays", R(vesk.gethtml("$URL/upper")), R("\xE4\xB8\xAD"))
check("gethtml unreachable", R(vesk.gethtml("http://127.0.0.1:1/")), R(""))
check("gethtml none", R(vesk.gethtml()), R(nil))

check("gethtmlex", R(vesk.gethtmlex("$URL/page", "http://from.example/")), R("hello page"))
check("gethtmlex referrer not text", R(vesk.gethtmlex("$URL/page", {})), R("hello page"))
check("gethtmlex no conversion", R(vesk.gethtmlex("$URL/lower")), R("\xE4\xB8\xAD"))
check("gethtmlex port 443", R(vesk.gethtmlex("http://127.0.0.1:443/page")), R(""))
check("gethtmlex none", R(vesk.gethtmlex()), R(nil))

check("urldownload2str", R(vesk.urldownload2str("$URL/page")), R("hello page"))
check("urldownload2str missing", R(vesk.urldownload2str("$URL/nothing")), R(""))
check("urldownload2str none", R(vesk.urldownload2str()), R(nil))
)lua", server)));
  ExpectChecksPassed();
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 8u);  // the unreachable and port-443 addresses sent nothing
  // Requests 0 to 2 come from gethtml, so 3 is the gethtmlex call with a referrer and 4 the one
  // given a table instead. Calls without arguments send nothing and take no index.
  EXPECT_EQ(requests[3].Header("Referer"), "http://from.example/");
  EXPECT_FALSE(requests[4].HasHeader("Referer"));
}

// The fifth argument picks the verb: 0 or nil posts, the text "1" gets, 9 sends nothing. The sixth
// turns unpacking off only when it is false; left out, nil or the number 0, it stays on, which is
// why the plain reply of the first call comes back empty while its cookie is still returned.
TEST_F(NetworkFunctionsTest, SendHttpData) {
  ASSERT_TRUE(Load(WithServer(R"lua(
check("plain reply is no zlib stream", R(vesk.sendhttpdata("$HOST", "/echo", "")), R("", "id=7"))
check("raw reply", R(vesk.sendhttpdata("$HOST", "/echo", "", "body text", 0, false)), R("posted:body text", "id=7"))
check("GET with headers", R(vesk.sendhttpdata("$HOST", "/echo", "X-A: 1\nX-B: 2", nil, "1", false)), R("got", ""))
check("gzip", R(vesk.sendhttpdata("$HOST", "/gzip", nil, nil, 0, true)), R("unpacked", ""))
check("inflate not boolean", R(vesk.sendhttpdata("$HOST", "/gzip", nil, nil, nil, 0)), R("unpacked", ""))
check("unknown verb", R(vesk.sendhttpdata("$HOST", "/echo", "", "", 9, false)), R("", ""))
check("no arguments", R(vesk.sendhttpdata()), R("", ""))
)lua", server)));
  ExpectChecksPassed();
  const auto requests = server.Requests();
  // Seven calls, less the one with verb 9 and the one without arguments.
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, "");
  EXPECT_EQ(requests[0].Header("Content-Length"), "0");
  EXPECT_EQ(requests[1].body, "body text");
  EXPECT_EQ(requests[2].method, "GET");
  // One header argument with a line feed in it arrives as two separate headers.
  EXPECT_EQ(requests[2].Header("X-A"), "1");
  EXPECT_EQ(requests[2].Header("X-B"), "2");
  EXPECT_EQ(requests[2].Header("User-Agent"), app::Identity().productName);
}

}  // namespace
