// tovanix-cli --check-update against the shipped vendor site, served by a real static
// server (busybox httpd, as scripts/serve-site.sh serves it) from a program folder laid
// out like build/dist/.
#ifdef TOVANIX_CLI_PATH
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/ChildProcess.h"
#include "platform/CodePage.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/script/TestSigningKey.h"
#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// A port nobody listens on right now.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// Whether process pid itself listens on the loopback port. Another test's server may take
// a free port between our look and the server's bind; connecting, or asking it anything,
// would then talk to that server (and spoil its count of requests).
bool ListensOn(pid_t pid, int port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::vector<std::string> inodes;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    char local[64] = {}, remote[64] = {};
    unsigned state = 0;
    unsigned long inode = 0;
    if (std::sscanf(line.c_str(), " %*d: %63s %63s %x %*s %*s %*s %*d %*d %lu", local, remote, &state, &inode) != 4)
      continue;
    const char* colon = std::strchr(local, ':');
    if (state == 0x0A && colon && std::strtol(colon + 1, nullptr, 16) == port)
      inodes.push_back("socket:[" + std::to_string(inode) + "]");
  }
  std::error_code error;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    if (std::find(inodes.begin(), inodes.end(), target) != inodes.end()) return true;
  }
  return false;
}

class TovanixCliCheckUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    std::filesystem::copy_file(TOVANIX_CLI_PATH, program.File("tovanix-cli"));
    std::filesystem::copy(convert_test::SourceDirectory() + "data", program.File("data"),
                          std::filesystem::copy_options::recursive);

    // A free port may go to another test's server before ours binds it: then try another.
    bool serving = false;
    for (int attempt = 0; attempt < 5 && !serving; ++attempt) serving = Serve();
    ASSERT_TRUE(serving) << "no port stayed free for the site's server";
  }
  void TearDown() override {
    server_.Kill();
    server_.Wait();
  }

  // The served copy, as serve-site.sh makes it (addresses filled in, scripts signed),
  // behind busybox's server on a free port; false when the port went to another server.
  bool Serve() {
    port_ = FreePort();
    base_ = "http://127.0.0.1:" + std::to_string(port_) + "/";
    const std::filesystem::path source = convert_test::SourceDirectory() + "site";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
      if (!entry.is_regular_file()) continue;
      const std::filesystem::path target = SiteFile(entry.path().lexically_relative(source).string());
      std::string bytes = ReadFile(entry.path());
      if (target.parent_path().filename() == "scripts") {
        WriteFile(target.string() + ".sig", key.Sign(bytes) + "\n");
      } else {
        bytes = Replaced(bytes, "@BASE@", base_);
      }
      WriteFile(target, bytes);
    }
    program.Write("data/vendor.ini", "host=127.0.0.1\nbase=" + base_ + "\nscript_key=" + key.PublicKey() + "\n");

    platform::ChildProcess::Options options;
    options.discardOutput = true;
    if (!server_.Start({"busybox", "httpd", "-f", "-p", "127.0.0.1:" + std::to_string(port_), "-h", SiteFile("")},
                       options))
      return false;
    for (int i = 0; i < 500 && server_.Running() && !ListensOn(server_.Pid(), port_); ++i) usleep(10000);
    if (ListensOn(server_.Pid(), port_)) return true;
    server_.Kill();
    server_.Wait();
    return false;
  }

  std::pair<int, std::string> CheckUpdate() {
    platform::ChildProcess child;
    platform::ChildProcess::Options options;
    options.captureOutput = true;
    options.mergeErrorIntoOutput = true;
    options.workingDirectory = program.Path();
    if (!child.Start({program.File("tovanix-cli"), "--check-update"}, options)) return {-1, ""};
    std::string output = child.ReadAllOutput();
    return {child.Wait(), output};
  }

  // The served files lie beside the program folder's content, not inside data/.
  std::string SiteFile(const std::string& relative) const { return program.File("served-site/" + relative); }

  TestFolder program;
  testing_support::TestSigningKey key;
  platform::ChildProcess server_;
  int port_ = 0;
  std::string base_;
};

}  // namespace

TEST_F(TovanixCliCheckUpdateTest, AFreshProgramIsCurrentAndADamagedSignatureIsRefused) {
  const std::string shippedScript = ReadFile(program.File("data/standard.txt"));
  auto [status, output] = CheckUpdate();
  EXPECT_EQ(status, 0) << output;
  for (const std::string& expected :
       {std::string("status: Tovanix 2020 is the current version"),
        "notice: " + platform::Utf8ToAnsi("当前版本是最新版!"), std::string("announcements: 3"),
        "first announcement: What is new in Tovanix 2020|Release notes -> " + base_ + "news/2020.html",
        std::string("standard 1: current; the site's copy: signature verified"),
        std::string("result: this version is current")}) {
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
  }

  // Feed texts reach the terminal without the controls a hostile feed puts in them.
  WriteFile(SiteFile("update/ads.xml"),
            Replaced(ReadFile(SiteFile("update/ads.xml")), "What is new", "What\x1b[2J\x1b]0;x\x07 is new"));
  std::tie(status, output) = CheckUpdate();
  EXPECT_EQ(output.find_first_of("\x1b\x07"), std::string::npos) << output;
  EXPECT_NE(output.find("first announcement: What[2J]0;x is new in Tovanix 2020"), std::string::npos) << output;

  // The site publishes version 2 with a signature that does not match it.
  WriteFile(SiteFile("update/quarvel.xml"), Replaced(ReadFile(SiteFile("update/quarvel.xml")), "ver=\"1\"", "ver=\"2\""));
  std::string signature = ReadFile(SiteFile("scripts/standard.txt.sig"));
  signature[0] = signature[0] == 'A' ? 'B' : 'A';
  WriteFile(SiteFile("scripts/standard.txt.sig"), signature);

  std::tie(status, output) = CheckUpdate();
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("standard 2: refused: signature does not match"), std::string::npos) << output;
  EXPECT_EQ(ReadFile(program.File("data/standard.txt")), shippedScript);
}
#endif
