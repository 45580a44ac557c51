/*
 * Creates, loads and uses an Ed25519 secret key through OpenSSL. CreateKeyFile makes the key in
 * memory, writes it to a new private file and hands back only the public half. SigningKey owns one
 * loaded key, and Load must succeed before PublicKey or Sign return anything but an empty string.
 */
#include "tools/script-signing/SigningKeyFile.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "script/ScriptSignature.h"

namespace signing {
namespace {

EVP_PKEY* Key(void* key) { return static_cast<EVP_PKEY*>(key); }

std::string RawPublicKey(EVP_PKEY* key) {
  unsigned char raw[script::kPublicKeySize];
  size_t length = sizeof raw;
  // The length goes in as the buffer's size and comes back as the number of bytes written.
  if (EVP_PKEY_get_raw_public_key(key, raw, &length) != 1) return {};
  return script::EncodeBase64(std::string(reinterpret_cast<char*>(raw), length));
}

}  // namespace

std::string EnclosingGitTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
  while (!folder.empty()) {
    if (std::filesystem::exists(folder / ".git", ec)) return folder.string();
    // The root folder is its own parent, so without this stop the walk would not end. For
    // /a/b/key.pem it looks in /a/b, /a and then /.
    if (folder == folder.root_path()) break;
    folder = folder.parent_path();
  }
  return {};
}

bool CreateKeyFile(const std::string& path, std::string& publicKey, std::string& error) {
  if (const std::string tree = EnclosingGitTree(path); !tree.empty()) {
    error = "refusing to put a secret key inside the git working tree " + tree;
    return false;
  }
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  if (!key) {
    error = "cannot make an Ed25519 key";
    return false;
  }
  // O_EXCL makes the call fail if the name exists, even as a symlink, so an older key is not
  // overwritten.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    EVP_PKEY_free(key);
    return false;
  }
  fchmod(fd, 0600);  // whatever the umask says
  FILE* file = fdopen(fd, "w");
  bool ok = file && PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // Buffered data may reach the disk only in fclose, so its result counts too. It also closes the
  // descriptor; close is needed only where fdopen gave no stream.
  if (file) ok = std::fclose(file) == 0 && ok;
  else close(fd);
  if (ok) publicKey = RawPublicKey(key);
  EVP_PKEY_free(key);
  if (!ok || publicKey.empty()) {
    // O_EXCL proved that this call created the file, so removing it cannot destroy an earlier key.
    unlink(path.c_str());
    error = "cannot write " + path;
    return false;
  }
  return true;
}

SigningKey::~SigningKey() { EVP_PKEY_free(Key(key_)); }

bool SigningKey::Load(const std::string& path, std::string& error) {
  struct stat info{};
  if (stat(path.c_str(), &info) != 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  // The mask covers every group and other permission bit: 0640 leaves 040 and is refused, 0600
  // leaves 0 and passes.
  if (info.st_mode & 077) {
    error = path + " can be read by others; make it private first (chmod 600)";
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_ED25519) {
    EVP_PKEY_free(key);
    error = path + " holds no Ed25519 secret key";
    return false;
  }
  // The old key is freed only once the new one has been accepted, so a failed Load keeps the key
  // held before. Freeing null does nothing.
  EVP_PKEY_free(Key(key_));
  key_ = key;
  return true;
}

std::string SigningKey::PublicKey() const { return key_ ? RawPublicKey(Key(key_)) : std::string(); }

std::string SigningKey::Sign(const std::string& bytes) const {
  if (!key_) return {};
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  unsigned char signature[script::kSignatureSize];
  size_t length = sizeof signature;
  // Ed25519 hashes internally, so no digest is named and the message must go in with one call, not
  // in pieces.
  const bool ok = context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, Key(key_)) == 1 &&
                  EVP_DigestSign(context, signature, &length, reinterpret_cast<const unsigned char*>(bytes.data()),
                                 bytes.size()) == 1;
  EVP_MD_CTX_free(context);
  return ok ? script::EncodeBase64(std::string(reinterpret_cast<char*>(signature), length)) : std::string();
}

}  // namespace signing
