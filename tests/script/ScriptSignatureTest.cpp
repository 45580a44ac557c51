/*
 * Checks the two layers of script signing: the Base64 coding and the signature check that builds
 * on it. Keys are made fresh for the test, a signature is taken over one script, and then script,
 * signature or key is altered one at a time. The result tells three kinds of failure apart: a
 * signature that does not fit, one that cannot be decoded to the right length, and a key that
 * cannot be used.
 */
#include "script/ScriptSignature.h"

#include <gtest/gtest.h>

#include "tests/script/TestSigningKey.h"

TEST(ScriptSignatureTest, Base64RoundTripAndStrictness) {
  // Lengths 0 to 3 go through each padding form. The last text needs its length of 23 spelled out,
  // since its first byte is zero and would otherwise end it.
  for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                                   std::string("\0\xff\x10 zero and high bytes", 23)}) {
    std::string decoded;
    ASSERT_TRUE(script::DecodeBase64(script::EncodeBase64(bytes), decoded));
    EXPECT_EQ(decoded, bytes);
  }
  // Blanks and line ends are skipped, but missing padding, padding in the wrong place, data after
  // padding and the URL alphabet with - and _ are refused.
  struct Case {
    std::string text;
    bool ok;
    std::string bytes;
  } cases[] = {
      {"Zm9v", true, "foo"},          {" Zm9v\r\nYmFy\n", true, "foobar"}, {"Zg==", true, "f"},
      {"Zm8=", true, "fo"},           {"Zm9", false, ""},                  {"Zg=a", false, ""},
      {"=Zg=", false, ""},            {"Zg==Zm9v", false, ""},             {"Zm9v!", false, ""},
      {"Zm-_", false, ""},
  };
  for (const Case& c : cases) {
    std::string decoded;
    EXPECT_EQ(script::DecodeBase64(c.text, decoded), c.ok) << c.text;
    // After a failure the content of decoded is left open, so it is compared on success only.
    if (c.ok) {
      EXPECT_EQ(decoded, c.bytes) << c.text;
    }
  }
}

TEST(ScriptSignatureTest, OnlyTheVendorsSignatureOverTheExactBytesVerifies) {
  testing_support::TestSigningKey vendor;
  testing_support::TestSigningKey stranger;
  const std::string script = "function getparam(a)\r\n  return \"-c copy\"\r\nend\r\n";
  const std::string signature = vendor.Sign(script);
  std::string rawSignature;
  ASSERT_TRUE(script::DecodeBase64(signature, rawSignature));
  std::string flipped = rawSignature;
  // One bit changes and the length stays, so the expected answer is kInvalid and not kMalformed.
  flipped[10] = static_cast<char>(flipped[10] ^ 1);

  using script::SignatureCheck;
  // The form is judged apart from the match: 63 bytes or text that is not Base64 gives kMalformed,
  // while a well-formed signature by another key gives kInvalid. An empty key or one of 31 bytes
  // gives kNoKey although the signature itself is good.
  struct Case {
    const char* what;
    std::string script, signature, key;
    SignatureCheck expected;
  } cases[] = {
      {"valid", script, signature, vendor.PublicKey(), SignatureCheck::kValid},
      {"valid with a line break after the signature", script, signature + "\n", vendor.PublicKey(),
       SignatureCheck::kValid},
      {"one byte of the script changed", script.substr(0, script.size() - 1) + "X", signature, vendor.PublicKey(),
       SignatureCheck::kInvalid},
      {"line ends changed", "function getparam(a)\n  return \"-c copy\"\nend\n", signature, vendor.PublicKey(),
       SignatureCheck::kInvalid},
      {"signed by someone else", script, stranger.Sign(script), vendor.PublicKey(), SignatureCheck::kInvalid},
      {"checked with another key", script, signature, stranger.PublicKey(), SignatureCheck::kInvalid},
      {"a bit of the signature flipped", script, script::EncodeBase64(flipped), vendor.PublicKey(),
       SignatureCheck::kInvalid},
      {"signature cut short", script, script::EncodeBase64(rawSignature.substr(0, 63)), vendor.PublicKey(),
       SignatureCheck::kMalformed},
      {"signature not base64", script, "not a signature", vendor.PublicKey(), SignatureCheck::kMalformed},
      {"raw signature bytes instead of base64", script, rawSignature, vendor.PublicKey(), SignatureCheck::kMalformed},
      {"no key", script, signature, "", SignatureCheck::kNoKey},
      {"key of the wrong length", script, signature, script::EncodeBase64(std::string(31, 'k')),
       SignatureCheck::kNoKey},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(script::VerifyScriptSignature(c.script, c.signature, c.key), c.expected) << c.what;
  }
}
