#pragma once
// Proof that a downloaded script comes from the vendor: a detached Ed25519 signature over
// the script's exact bytes, published beside the script as the base64 text of the 64
// signature bytes (white space and line breaks in it are ignored). The vendor's public
// key is the base64 text of its 32 raw bytes (setting "script_key").
#include <string>

namespace script {

enum class SignatureCheck {
  kValid,
  kNoKey,             // no key configured, or one that is not a 32-byte Ed25519 key
  kMalformed,         // the signature text is not base64 of 64 bytes
  kInvalid,           // well-formed, but not made by the key's owner over these bytes
};

SignatureCheck VerifyScriptSignature(const std::string& scriptBytes, const std::string& signatureText,
                                     const std::string& publicKeyBase64);

// Short English reason for logs and the command line.
const char* SignatureCheckText(SignatureCheck check);

// Strict base64 (standard alphabet, "=" padding only at the end); white space is skipped.
bool DecodeBase64(const std::string& text, std::string& bytes);
std::string EncodeBase64(const std::string& bytes);

inline constexpr size_t kPublicKeySize = 32;
inline constexpr size_t kSignatureSize = 64;

}  // namespace script
