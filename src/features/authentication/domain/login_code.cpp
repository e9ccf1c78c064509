/*
 * Makes the one-time key of a browser sign-in and opens the code that comes back. decryptLoginCode
 * drives the path: hex text to bytes, a split into IV, ciphertext and tag, decryption under the
 * key, and a UTF-8 check before the text is returned. A badly formed code and a code that does not
 * fit the key raise different exceptions, so callers can tell them apart.
 */
#include "features/authentication/domain/login_code.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {
constexpr int kKeySize = 32;
// With the tag size this sets the shortest accepted code: 12 + 16 = 28 bytes, or 56 hex digits,
// around an empty ciphertext.
constexpr int kIvSize = 12;
constexpr int kTagSize = 16;

// Gives 0 to 15, or -1 for a character that is no hex digit: 'b' gives 98 - 97 + 10 = 11.
int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The offset of the first byte that does not belong to a well-formed UTF-8 sequence, or -1.
qsizetype firstMalformedUtf8(const QByteArray& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = b[i];
        // `extra` counts the continuation bytes, `point` gathers the code point, and `least` is
        // the smallest code point that needs a sequence of this length.
        int extra = 0;
        char32_t point = 0;
        char32_t least = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1, point = c & 0x1F, least = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2, point = c & 0x0F, least = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3, point = c & 0x07, least = 0x10000;
        } else {
            // A continuation byte without a lead, C0 or C1, which could only begin overlong forms,
            // or F5 and above, which lie past U+10FFFF.
            return i;
        }
        for (int k = 1; k <= extra; ++k) {
            // A cut-off or broken sequence is reported at its lead byte, not at the byte that
            // breaks it.
            if (i + k >= n || (b[i + k] & 0xC0) != 0x80) return i;
            // Each step adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            point = (point << 6) | (b[i + k] & 0x3F);
        }
        // Refuses overlong forms, such as E0 80 80 for zero, and surrogates, such as ED A0 80 for
        // U+D800.
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return i;
        i += extra + 1;
    }
    return -1;
}

// Lets unique_ptr free the context on every way out of decryptLoginCode, exceptions included.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
}  // namespace

QByteArray generateLoginKey() {
    QByteArray key(kKeySize, Qt::Uninitialized);
    // The buffer is uninitialized until this call returns 1, so no other result may let the key
    // out.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1)
        throw std::runtime_error("No secure random bytes for the sign-in key");
    return key;
}

QByteArray decodeLoginCodeHex(const QString& code) {
    const QString text = code.trimmed();
    if (text.size() % 2 != 0) throw LoginCodeFormatError("Invalid input length, must be even.");
    QByteArray bytes(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        const int value = hexValue(unit);
        if (value < 0) {
            throw LoginCodeFormatError(
                QStringLiteral("Invalid hexadecimal code unit U+%1.")
                    .arg(QString::number(unit, 16).rightJustified(4, QLatin1Char('0'))));
        }
        // The even digit sets the high half and replaces the uninitialized byte; the odd digit
        // fills the low half. "4F" gives 0x40, then 0x4F.
        if (i % 2 == 0) {
            bytes[i / 2] = char(value << 4);
        } else {
            bytes[i / 2] = char(bytes[i / 2] | value);
        }
    }
    return bytes;
}

QString decryptLoginCode(const QString& code, const QByteArray& key) {
    const QByteArray bytes = decodeLoginCodeHex(code);
    if (bytes.size() < kIvSize + kTagSize)
        throw LoginCodeFormatError("Token too short for AES-GCM (need IV(12)+TAG(16)).");
    // OpenSSL reads 32 bytes through the key pointer without knowing the array's size, so another
    // length must be stopped here.
    if (key.size() != kKeySize) throw LoginCodeMismatchError();
    const QByteArray iv = bytes.first(kIvSize);
    // A code of 40 bytes leaves 40 - 12 - 16 = 12 bytes of ciphertext.
    const QByteArray cipherText = bytes.mid(kIvSize, bytes.size() - kIvSize - kTagSize);
    QByteArray tag = bytes.last(kTagSize);

    const std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context) throw std::runtime_error("No cipher context");
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.constData());
    QByteArray plain(cipherText.size(), Qt::Uninitialized);
    int written = 0;
    int last = 0;
    // The order matters: cipher, IV length, then key and IV, ciphertext, and the tag before the
    // final call, which verifies it. Until that call returns 1, `plain` is unverified and must not
    // be used.
    const bool ok =
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kIvSize, nullptr) == 1 &&
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, keyBytes, ivBytes) == 1 &&
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
                          reinterpret_cast<const unsigned char*>(cipherText.constData()),
                          int(cipherText.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + written,
                            &last) == 1;
    if (!ok) {
        // The update step may already have written unverified text here.
        wipeBytes(plain);
        throw LoginCodeMismatchError();
    }
    plain.truncate(written + last);
    // QString::fromUtf8 would put replacement characters in place of malformed bytes instead of
    // failing, so they are looked for first.
    const qsizetype bad = firstMalformedUtf8(plain);
    if (bad >= 0) {
        wipeBytes(plain);
        throw LoginCodeFormatError(QStringLiteral("Invalid UTF-8 byte (at offset %1)").arg(bad));
    }
    return QString::fromUtf8(plain);
}

void wipeBytes(QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    // constData: writing through data() would detach and leave the shared copies as they were.
    OPENSSL_cleanse(const_cast<char*>(bytes.constData()), size_t(bytes.size()));
}
