#pragma once

#include <memory>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

namespace testsupport {

/// A certificate authority made for one test run (nothing is checked in), and the server
/// certificate it issues for 127.0.0.1 and "localhost".
class TestCertificateAuthority {
public:
    TestCertificateAuthority();
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    /// The authority's certificate in PEM form (what a client is told to trust).
    std::string certificatePem() const;
    X509* serverCertificate() const { return serverCertificate_; }
    EVP_PKEY* serverKey() const { return serverKey_; }

private:
    EVP_PKEY* key_;
    X509* certificate_;
    EVP_PKEY* serverKey_;
    X509* serverCertificate_;
};

}  // namespace testsupport
