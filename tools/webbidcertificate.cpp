/*
 * Makes a self-signed certificate and its key with OpenSSL and holds both until the object is
 * destroyed. make() fills the fields, adds the extensions through addExtension() and signs last;
 * pem() then gives the certificate as text for a file.
 */
#include "webbidcertificate.h"

#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace WebBidService {

namespace {

bool addExtension(X509 *cert, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is its own issuer and subject. The value "hash" derives the key identifier
    // from its public key, which must be set before.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    // X509_add_ext() stores a copy, so this one is freed whether or not it was added.
    X509_EXTENSION_free(extension);
    return added;
}

} // namespace

Certificate::~Certificate()
{
    X509_free(m_cert);
    EVP_PKEY_free(m_key);
}

std::optional<QString> Certificate::make(const QString &ipAddress, bool expired)
{
    m_key = EVP_EC_gen("P-256");
    m_cert = X509_new();
    if (!m_key || !m_cert)
        return QStringLiteral("cannot make a key");
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(m_cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(m_cert), long(time(nullptr)));
    const long day = 24 * 60 * 60;
    // Starting a minute back tolerates a client clock slightly behind; an expired certificate
    // ended a day ago.
    X509_gmtime_adj(X509_getm_notBefore(m_cert), expired ? -2 * day : -60);
    X509_gmtime_adj(X509_getm_notAfter(m_cert), expired ? -day : day);
    X509_set_pubkey(m_cert, m_key);
    X509_NAME *name = X509_get_subject_name(m_cert);
    const QByteArray ip = ipAddress.toLatin1();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(ip.constData()), -1, -1, 0);
    X509_set_issuer_name(m_cert, name);
    const QByteArray altNames = "IP:" + ip + ",DNS:localhost";
    if (!addExtension(m_cert, NID_basic_constraints, "critical,CA:TRUE") ||
        !addExtension(m_cert, NID_subject_alt_name, altNames.constData()) ||
        !addExtension(m_cert, NID_subject_key_identifier, "hash"))
        return QStringLiteral("cannot fill the certificate");
    // The signature covers the fields and extensions, so they must be complete by now.
    if (X509_sign(m_cert, m_key, EVP_sha256()) == 0)
        return QStringLiteral("cannot sign the certificate");
    return std::nullopt;
}

QByteArray Certificate::pem() const
{
    std::unique_ptr<BIO, int (*)(BIO *)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!bio || !m_cert || PEM_write_bio_X509(bio.get(), m_cert) != 1)
        return {};
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The data belongs to the BIO; the QByteArray copies it before the BIO is freed.
    return QByteArray(data, size);
}

} // namespace WebBidService
