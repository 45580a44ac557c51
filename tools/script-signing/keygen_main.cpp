// tovanix-script-keygen: makes the vendor's key pair for signing conversion scripts.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/script-signing/SigningKeyFile.h"

namespace {

const char kHelp[] =
    "Usage: tovanix-script-keygen SECRET_KEY_FILE\n"
    "\n"
    "Makes a new Ed25519 key pair for signing conversion scripts. The secret key is\n"
    "written to SECRET_KEY_FILE (PEM, mode 0600). An existing file is never replaced,\n"
    "and a path inside a git working tree is refused: keep the secret key outside any\n"
    "repository and back it up. The public key is printed as the line to put into the\n"
    "program's data/vendor.ini (or to build into the program as its default):\n"
    "\n"
    "  script_key=<base64 of the 32 public key bytes>\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  // A leading dash is taken for a mistyped option, so a file of such a name has to be given as
  // ./-name. Wrong usage ends with 2, a failed key creation with 1.
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(kHelp, stderr);
    return 2;
  }
  std::string publicKey;
  std::string error;
  if (!signing::CreateKeyFile(argv[1], publicKey, error)) {
    std::fprintf(stderr, "tovanix-script-keygen: %s\n", error.c_str());
    return 1;
  }
  // Standard output carries just this line, as errors go to standard error, so it can be
  // redirected into a file. It is reached only after the secret key has been written and closed
  // without error.
  std::printf("script_key=%s\n", publicKey.c_str());
  return 0;
}
