#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace WebBidService {

// A self-signed certificate for one IP address, made in memory (an EC P-256
// key, valid for a day, or expired since yesterday), that the client trusts
// through its extra CA file.
class Certificate final
{
public:
    Certificate() = default;
    ~Certificate();
    Certificate(const Certificate &) = delete;
    Certificate &operator=(const Certificate &) = delete;

    // Answers the reason on failure.
    std::optional<QString> make(const QString &ipAddress, bool expired = false);

    X509 *x509() const { return m_cert; }
    EVP_PKEY *key() const { return m_key; }
    QByteArray pem() const;

private:
    X509 *m_cert = nullptr;
    EVP_PKEY *m_key = nullptr;
};

} // namespace WebBidService
