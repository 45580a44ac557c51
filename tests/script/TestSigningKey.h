#pragma once
// A throw-away Ed25519 key pair made by the test itself: no secret key ever lives in the
// source tree.
#include <openssl/evp.h>

#include <stdexcept>
#include <string>

#include "script/ScriptSignature.h"

namespace testing_support {

class TestSigningKey {
 public:
  TestSigningKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {
    if (!key_) throw std::runtime_error("cannot make an Ed25519 key");
  }
  ~TestSigningKey() { EVP_PKEY_free(key_); }
  TestSigningKey(const TestSigningKey&) = delete;
  TestSigningKey& operator=(const TestSigningKey&) = delete;

  // Base64 of the 32 raw public key bytes, as the "script_key" setting holds it.
  std::string PublicKey() const {
    unsigned char raw[32];
    size_t length = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_, raw, &length);
    return script::EncodeBase64(std::string(reinterpret_cast<char*>(raw), length));
  }

  // Base64 of the 64 signature bytes over the exact bytes given.
  std::string Sign(const std::string& bytes) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned char signature[64];
    size_t length = sizeof signature;
    const bool ok = EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_) == 1 &&
                    EVP_DigestSign(context, signature, &length, reinterpret_cast<const unsigned char*>(bytes.data()),
                                   bytes.size()) == 1;
    EVP_MD_CTX_free(context);
    if (!ok) throw std::runtime_error("cannot sign");
    return script::EncodeBase64(std::string(reinterpret_cast<char*>(signature), length));
  }

 private:
  EVP_PKEY* key_;
};

}  // namespace testing_support
