#pragma once
// The vendor's secret signing key: an Ed25519 key in a PEM file (PKCS#8) that only its
// owner may read. It never belongs in a source tree.
#include <string>

namespace signing {

// Makes a new key pair and writes the secret key to a new file with mode 0600. Refuses
// an existing file and a path inside a git working tree. On success publicKey holds the
// base64 public key.
bool CreateKeyFile(const std::string& path, std::string& publicKey, std::string& error);

// A loaded secret key.
class SigningKey {
 public:
  SigningKey() = default;
  ~SigningKey();
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  // Refuses a file that others can read, or that holds no Ed25519 key.
  bool Load(const std::string& path, std::string& error);
  std::string PublicKey() const;  // base64 of the 32 raw bytes
  // Base64 of the 64 signature bytes over the exact bytes; empty on failure.
  std::string Sign(const std::string& bytes) const;

 private:
  void* key_ = nullptr;  // EVP_PKEY
};

// The first folder from path's folder upwards that holds ".git", or empty.
std::string EnclosingGitTree(const std::string& path);

}  // namespace signing
