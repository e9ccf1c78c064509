/*
 * Plays the server's half of the code encryption, so that tests can make codes for a key they
 * hold; text is turned into UTF-8 and then sealed as raw bytes.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>
#include <openssl/rand.h>

// Codes as the server makes them: IV, AES-256-GCM ciphertext and tag, as hex.
inline QString sealLoginBytes(const QByteArray& plain, const QByteArray& key) {
    QByteArray iv(12, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), 12);
    QByteArray out(plain.size(), Qt::Uninitialized);
    QByteArray tag(16, Qt::Uninitialized);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    // The cipher is chosen first and the key comes later, because the IV length has to be set
    // before the IV itself is handed over.
    EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr);
    EVP_EncryptInit_ex(context, nullptr, nullptr,
                       reinterpret_cast<const unsigned char*>(key.constData()),
                       reinterpret_cast<const unsigned char*>(iv.constData()));
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &written,
                      reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
    int last = 0;
    // Adds no ciphertext in GCM mode but completes the tag, which can be read only after this
    // call.
    EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(out.data()) + written, &last);
    EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, tag.data());
    EVP_CIPHER_CTX_free(context);
    // A token of 3 bytes gives 12 + 3 + 16 = 31 bytes, so 62 digits.
    return QString::fromLatin1((iv + out + tag).toHex());
}

inline QString sealLoginToken(const QString& token, const QByteArray& key) {
    return sealLoginBytes(token.toUtf8(), key);
}

inline QByteArray fixtureKey() {
    return QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
}
