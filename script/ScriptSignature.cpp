/*
 * Decides whether a script's bytes carry a signature made with the vendor's key, and converts
 * between bytes and base64 text. VerifyScriptSignature decodes the key first and the signature
 * second, checks both for their exact length, then has OpenSSL verify the signature over the
 * unaltered script bytes. Nothing is kept between calls.
 */
#include "script/ScriptSignature.h"

#include <openssl/evp.h>

#include <memory>

namespace script {
namespace {

// A character's place is its six-bit value. Base64Value computes the inverse, so the two have to
// agree.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

// White space goes first, so that groups of four are counted over the remaining characters. Empty
// text succeeds with empty bytes, and a failure in a later group leaves the bytes of the earlier
// ones in the output, so test the result before using them.
bool DecodeBase64(const std::string& text, std::string& bytes) {
  bytes.clear();
  std::string compact;
  for (char c : text) {
    if (!IsWhiteSpace(c)) compact += c;
  }
  if (compact.size() % 4 != 0) return false;
  for (size_t i = 0; i < compact.size(); i += 4) {
    const bool last = i + 4 == compact.size();
    int values[4];
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      char c = compact[i + k];
      if (c == '=') {
        // Padding only in the last group's final one or two places.
        if (!last || k < 2) return false;
        ++padding;
        // A padded place counts as zero bits: "TQ==" gives 19, 16, 0, 0, the group 0x4D0000 and,
        // with padding 2, the single byte 0x4D.
        values[k] = 0;
      } else {
        if (padding > 0) return false;
        values[k] = Base64Value(c);
        if (values[k] < 0) return false;
      }
    }
    const unsigned group = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
    bytes += static_cast<char>((group >> 16) & 0xFF);
    if (padding < 2) bytes += static_cast<char>((group >> 8) & 0xFF);
    if (padding < 1) bytes += static_cast<char>(group & 0xFF);
  }
  return true;
}

std::string EncodeBase64(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    // The cast keeps a byte such as 0xFF from being sign-extended into the upper bits.
    unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
    if (n > 1) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (n > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    text += n > 2 ? kAlphabet[group & 63] : '=';
  }
  return text;
}

SignatureCheck VerifyScriptSignature(const std::string& scriptBytes, const std::string& signatureText,
                                     const std::string& publicKeyBase64) {
  std::string keyBytes;
  if (!DecodeBase64(publicKeyBase64, keyBytes) || keyBytes.size() != kPublicKeySize) return SignatureCheck::kNoKey;
  std::string signature;
  if (!DecodeBase64(signatureText, signature) || signature.size() != kSignatureSize) {
    return SignatureCheck::kMalformed;
  }

  std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(keyBytes.data()), keyBytes.size()));
  if (!key) return SignatureCheck::kNoKey;
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
  // Ed25519 hashes the message itself, so no digest is named, and the whole script goes into one
  // EVP_DigestVerify call instead of piecewise updates.
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
    return SignatureCheck::kInvalid;
  }
  const int verified = EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                                        signature.size(), reinterpret_cast<const unsigned char*>(scriptBytes.data()),
                                        scriptBytes.size());
  // Failures other than a mismatch may be negative, so a test for non-zero would take an error for
  // a valid signature.
  return verified == 1 ? SignatureCheck::kValid : SignatureCheck::kInvalid;
}

const char* SignatureCheckText(SignatureCheck check) {
  switch (check) {
    case SignatureCheck::kValid: return "signature verified";
    case SignatureCheck::kNoKey: return "no valid script key configured";
    case SignatureCheck::kMalformed: return "signature is not base64 of 64 bytes";
    case SignatureCheck::kInvalid: return "signature does not match the script and the vendor's key";
  }
  return "unknown";
}

}  // namespace script
