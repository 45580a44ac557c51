// tovanix-script-sign: writes the detached signature of each script file beside it.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "script/ScriptSignature.h"
#include "tools/script-signing/SigningKeyFile.h"

namespace {

const char kHelp[] =
    "Usage: tovanix-script-sign SECRET_KEY_FILE SCRIPT...\n"
    "       tovanix-script-sign --public-key SECRET_KEY_FILE\n"
    "\n"
    "Signs each SCRIPT with the secret key and writes SCRIPT.sig beside it: the base64\n"
    "text of the 64-byte Ed25519 signature over the script's exact bytes, and a line\n"
    "feed. Publish both files at the same address (the .sig one with \".sig\" appended).\n"
    "Any later change to the script, line ends included, needs a new signature.\n"
    "\n"
    "--public-key prints the public key (the value of script_key in data/vendor.ini).\n";

// Binary mode keeps line ends as they are, since the signature covers the exact bytes. An empty
// file is read successfully as an empty string.
bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so a late failure such as a full disk still shows up in fail().
  out.close();
  return !out.fail();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  // The option takes exactly one key file. With a second one argc is 4, this is false, and the
  // leading dash sends the call to the usage text below.
  const bool printPublicKey = argc == 3 && std::strcmp(argv[1], "--public-key") == 0;
  if (argc < 3 || (!printPublicKey && argv[1][0] == '-')) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  signing::SigningKey key;
  std::string error;
  if (!key.Load(printPublicKey ? argv[2] : argv[1], error)) {
    std::fprintf(stderr, "tovanix-script-sign: %s\n", error.c_str());
    return 1;
  }
  // Serves both modes: printed as it is, or used below to check each new signature against the key
  // that made it.
  const std::string publicKey = key.PublicKey();
  if (printPublicKey) {
    std::printf("%s\n", publicKey.c_str());
    return 0;
  }

  // A script that fails sets the status to 1 and the loop goes on, so one bad file does not keep
  // the others from being signed.
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string path = argv[i];
    std::string bytes;
    if (!ReadFile(path, bytes)) {
      std::fprintf(stderr, "tovanix-script-sign: cannot read %s\n", path.c_str());
      status = 1;
      continue;
    }
    const std::string signature = key.Sign(bytes);
    // The program's own check, so a signature that leaves here is one it accepts.
    if (signature.empty() ||
        script::VerifyScriptSignature(bytes, signature, publicKey) != script::SignatureCheck::kValid) {
      std::fprintf(stderr, "tovanix-script-sign: cannot sign %s\n", path.c_str());
      status = 1;
      continue;
    }
    // The line feed is added after the check, which sees the bare base64 text. For demo.txt the
    // result is demo.txt.sig, replacing an earlier one.
    if (!WriteFile(path + ".sig", signature + "\n")) {
      std::fprintf(stderr, "tovanix-script-sign: cannot write %s.sig\n", path.c_str());
      status = 1;
      continue;
    }
    std::printf("signed %s\n", path.c_str());
  }
  return status;
}
