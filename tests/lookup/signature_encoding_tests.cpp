/*
 * Checks the two parsers that turn encoded key material into plain bytes: ParsePublicKeyPem gives
 * the 64 bytes of a P-256 point, ParseEcdsaSignatureDer the 64 bytes of R followed by S. Both
 * return an empty optional for input they refuse, so the tables of malformed input need no
 * exception handling. The rows are derived from one key and one signature by changing a single
 * detail, which ties a refusal to that detail. The constants build on each other and must stay in
 * this order, because they are initialized from top to bottom.
 */
#include "lookup/signature_encoding.h"

#include "tests/support/case_name.h"
#include "tests/support/signature_der.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using test_support::FromHex;

// A key and a signature as OpenSSL made them: "openssl ec -pubout" of a new P-256 key, and
// "openssl dgst -sha256 -sign" of a file holding "trolls".
const std::string kPublicKeyPem =
    "-----BEGIN PUBLIC KEY-----\n"
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAErqTFwnyONOe6zhBLEdXJaiyxLvEB\n"
    "dwJoUVBHwT8qasg0MKgbMSMC2zG+q9fUQpR8V9Fi2iy08gX3vvxVhvs5Cg==\n"
    "-----END PUBLIC KEY-----\n";
// X then Y, 32 bytes each, without the 04 byte that marks an uncompressed point in the key file.
const std::string kPublicPoint =
    FromHex("aea4c5c27c8e34e7bace104b11d5c96a2cb12ef10177026851504"
            "7c13f2a6ac83430a81b312302db31beabd7d442947c57d162da2cb4f205f7befc5586fb390a");

const std::string kR = "ed28c7b31b62e5b857347144383e0ddee14144f1b5ee5eae6d26387f13ef8bcc";
const std::string kS = "a3ffa2bdbfe9a87add1f95ded623f410884a70791709bcdce39b294d681cf234";
// R and S both start with a byte above 7f, so DER puts a zero byte before each to keep it
// positive. Each integer then takes 2 + 33 = 35 bytes, and the sequence length is 70, or 0x46.
const std::string kSignatureDer = FromHex("3046022100" + kR + "022100" + kS);

template <class Bytes> std::string AsString(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(PublicKeyPem, GivesThePointOfTheKeyOpenSslWrote) {
    const auto point = ParsePublicKeyPem(kPublicKeyPem);
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(AsString(*point), kPublicPoint);
}

// Changes the first occurrence only, in a copy. If from does not occur, find returns npos and
// replace throws std::out_of_range, so a row cannot silently test the unchanged text.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

struct KeyCase {
    const char* name;
    std::string pem;
    bool read;
};

class PublicKeyPemTest : public testing::TestWithParam<KeyCase> {};

TEST_P(PublicKeyPemTest, ReadsOnlyAnUncompressedP256Key) {
    const auto point = ParsePublicKeyPem(GetParam().pem);
    EXPECT_EQ(point.has_value(), GetParam().read);
    // An accepted variant must also yield the same point, not just any point.
    if (point) {
        EXPECT_EQ(AsString(*point), kPublicPoint);
    }
}

// LeftoverBitsSet differs from the real key only in bits that base64 throws away: Cg== and Ch==
// both decode to the byte 0a, but h sets the lowest of the four unused bits. The parser has to
// refuse it even though the decoded bytes are equal.
INSTANTIATE_TEST_SUITE_P(
    Files, PublicKeyPemTest,
    testing::Values(
        KeyCase{"WindowsLineEnds",
                Replaced(Replaced(kPublicKeyPem, "\nMFk", "\r\nMFk"), "\ndwJ", "\r\ndwJ"), true},
        KeyCase{"WithTextAround", "The publisher's key\n" + kPublicKeyPem + "\nend\n", true},
        KeyCase{"OnOneLine", Replaced(kPublicKeyPem, "\ndwJ", "dwJ"), true},
        KeyCase{"Empty", "", false}, KeyCase{"WithoutItsEnd", kPublicKeyPem.substr(0, 100), false},
        KeyCase{"TwoKeys", kPublicKeyPem + kPublicKeyPem, false},
        KeyCase{"PrivateKeyLabel",
                Replaced(Replaced(kPublicKeyPem, "BEGIN PUBLIC", "BEGIN EC PRIVATE"), "END PUBLIC",
                         "END EC PRIVATE"),
                false},
        KeyCase{"CharacterThatIsNotBase64", Replaced(kPublicKeyPem, "q9fU", "q9f!"), false},
        KeyCase{"PaddingMissing", Replaced(kPublicKeyPem, "Cg==", "Cg"), false},
        KeyCase{"PaddingInTheMiddle", Replaced(kPublicKeyPem, "q9fU", "q9=U"), false},
        KeyCase{"LeftoverBitsSet", Replaced(kPublicKeyPem, "Cg==", "Ch=="), false},
        KeyCase{"BytesMissing", Replaced(kPublicKeyPem, "s5Cg==", "Cg=="), false},
        // Another curve's key, and this key with its point compressed.
        KeyCase{"P384",
                "-----BEGIN PUBLIC KEY-----\n"
                "MHYwEAYHKoZIzj0CAQYFK4EEACIDYgAE6ekW1sEVjtFAAiAY2C3tFiQBjfR5fRvS\n"
                "14rtOjg9MLe2VTR/lT8pVQFbvqEf0DbdzThjkvcCT1tTKWJAGnZmu5r2Riq5k1wq\n"
                "g0xrkxcA0p1nBBWm9woKBbdKXe5Xk7OZ\n"
                "-----END PUBLIC KEY-----\n",
                false},
        KeyCase{"CompressedPoint",
                "-----BEGIN PUBLIC KEY-----\n"
                "MDkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDIgACrqTFwnyONOe6zhBLEdXJaiyxLvEB\n"
                "dwJoUVBHwT8qasg=\n"
                "-----END PUBLIC KEY-----\n",
                false}),
    test_support::CaseName());

TEST(EcdsaSignatureDer, GivesRThenSAsOpenSslWroteThem) {
    const auto signature = ParseEcdsaSignatureDer(kSignatureDer);
    ASSERT_TRUE(signature.has_value());
    EXPECT_EQ(AsString(*signature), FromHex(kR + kS));
}

TEST(EcdsaSignatureDer, PutsShortIntegersAtTheEndOfTheirHalf) {
    const std::string small = "0102";
    // The sequence length 8 covers two integers of 2 + 2 bytes. Each value 0102 must be padded on
    // the left with 30 zero bytes to fill its 32-byte half.
    const auto signature = ParseEcdsaSignatureDer(FromHex("3008020201020202" + small));
    ASSERT_TRUE(signature.has_value());
    EXPECT_EQ(AsString(*signature),
              std::string(30, '\0') + FromHex("0102") + std::string(30, '\0') + FromHex(small));
}

TEST(EcdsaSignatureDer, ReadsBackEverySignatureAsItIsEncoded) {
    // The three values of R need different DER lengths: 33 bytes with the sign zero, 1 byte for
    // 7f, and 31 bytes once the leading zero byte is dropped.
    for (const std::string& r : {kR, std::string(62, '0') + "7f", "00" + kR.substr(2)}) {
        const std::string rs = FromHex(r + kS);
        platform::P256Signature signature{};
        // The copy has no bounds check of its own; r and kS must be 64 hex digits each, giving the
        // 64 bytes that fit the array.
        std::ranges::copy(rs, signature.begin());
        EXPECT_EQ(ParseEcdsaSignatureDer(test_support::EcdsaSignatureDer(signature)), signature)
            << r;
    }
}

struct SignatureCase {
    const char* name;
    std::string der;
};

class MalformedSignatureTest : public testing::TestWithParam<SignatureCase> {};

TEST_P(MalformedSignatureTest, IsRefused) {
    EXPECT_EQ(ParseEcdsaSignatureDer(GetParam().der), std::nullopt);
}

// A complete DER integer in hex text: tag 02, length 0x21 for 33 bytes, the sign zero and S, 35
// bytes in all.
const std::string kSInteger = "022100" + kS;

// The outer length is adjusted to each change, so that the row fails for the reason in its name
// and not for a wrong length. ThreeIntegers says 0x49 because 70 + 3 = 73, and NegativeInteger
// says 0x45 because dropping the sign zero leaves 69. The rows about the length itself are the
// exception.
INSTANTIATE_TEST_SUITE_P(
    Encodings, MalformedSignatureTest,
    testing::Values(
        SignatureCase{"Empty", ""}, SignatureCase{"ByteAfterTheSequence", kSignatureDer + '\0'},
        SignatureCase{"ByteAfterTheIntegers", FromHex("3047022100" + kR + kSInteger + "00")},
        SignatureCase{"SequenceShorterThanSaid", kSignatureDer.substr(0, 71)},
        SignatureCase{"LengthInTheLongForm", FromHex("308146022100" + kR + kSInteger)},
        SignatureCase{"SetInsteadOfSequence", FromHex("3146022100" + kR + kSInteger)},
        SignatureCase{"BitStringInsteadOfInteger", FromHex("3046032100" + kR + kSInteger)},
        SignatureCase{"OneIntegerOnly", FromHex("3023022100" + kR)},
        SignatureCase{"ThreeIntegers", FromHex("3049022100" + kR + kSInteger + "020101")},
        SignatureCase{"NegativeInteger", FromHex("30450220" + kR + kSInteger)},
        SignatureCase{"ZeroThatDoesNotKeepItPositive",
                      FromHex("30460221007f" + kR.substr(2) + kSInteger)},
        SignatureCase{"ThirtyThreeBytesOfValue", FromHex("3046022101" + kR + kSInteger)},
        SignatureCase{"IntegerWithoutBytes", FromHex("30250200" + kSInteger)},
        SignatureCase{"ZeroR", FromHex("3026020100" + kSInteger)},
        SignatureCase{"ZeroS", FromHex("3026022100" + kR + "020100")}),
    test_support::CaseName());

} // namespace
