/*
 * Makes a self-signed TLS certificate with its private key and stores both as PEM files.
 * inFolder() returns an existing pair at once; otherwise it generates a key, fills in and signs
 * the certificate, turns both into PEM text in memory and then writes them. Failed checks go
 * through require(), which throws, and smart pointers then free the key, certificate and memory
 * buffer.
 */
#include "test_certificate.h"

#include <QDir>
#include <QFile>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {
// The free function is a template argument, so the deleter holds no state.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

void addExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    // The certificate is passed as both issuer and subject because it signs itself. The "hash"
    // value of the subject key identifier is computed from the subject's public key, so that key
    // must be set before the extension is added.
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    require(extension, "extension");
    // X509_add_ext stores a copy, so the extension made here is still ours to free; -1 appends it.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

QByteArray pem(const std::function<int(BIO*)>& write) {
    Bio bio(BIO_new(BIO_s_mem()));
    require(bio && write(bio.get()) == 1, "PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // data points into the BIO's own memory; the QByteArray copies it before the BIO is freed.
    return QByteArray(data, size);
}

void save(const QString& path, const QByteArray& content, QFile::Permissions permissions) {
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the file");
    // Before the key is in it.
    require(file.setPermissions(permissions), "cannot set the file's permissions");
    require(file.write(content) == content.size(), "cannot write the file");
}
}  // namespace

TestCertificate TestCertificate::inFolder(const QString& folder) {
    const QDir dir(folder);
    TestCertificate out{dir.filePath(QStringLiteral("corvalund-test.crt")),
                        dir.filePath(QStringLiteral("corvalund-test.key"))};
    // Key and certificate must match, so when either file is missing both are made again.
    if (QFile::exists(out.certificateFile) && QFile::exists(out.privateKeyFile)) return out;
    require(QDir().mkpath(folder), "cannot make the folder");

    Key key(EVP_EC_gen("P-256"));
    require(key != nullptr, "key");
    Certificate certificate(X509_new());
    require(certificate != nullptr, "certificate");
    // Versions count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(certificate.get(), 2);
    // A random serial: a certificate made again must not look like the one a store trusts.
    ASN1_INTEGER* serial = X509_get_serialNumber(certificate.get());
    BIGNUM* number = BN_new();
    require(number && BN_rand(number, 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1, "serial");
    BN_to_ASN1_INTEGER(number, serial);
    BN_free(number);
    // Starting a day back tolerates a clock that is somewhat behind.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Corvalund fake server"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    addExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(certificate.get(), NID_ext_key_usage, "serverAuth");
    addExtension(certificate.get(), NID_subject_key_identifier, "hash");
    addExtension(certificate.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    // Signing comes last since the signature covers the fields set above; the call returns the
    // signature's size, hence the comparison with 0.
    require(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "signing");

    const QByteArray keyPem = pem([&](BIO* bio) {
        // No cipher and no passphrase: the key is written unencrypted.
        return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    const QByteArray certificatePem =
        pem([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate.get()); });
    save(out.privateKeyFile, keyPem, QFile::ReadOwner | QFile::WriteOwner);
    save(out.certificateFile, certificatePem,
         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return out;
}
