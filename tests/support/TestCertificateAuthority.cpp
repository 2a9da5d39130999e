/*
 * Builds a throwaway authority and a server certificate with OpenSSL, each with its own P-256 key.
 * The authority signs itself and then the server certificate, and the destructor frees all four
 * objects. certificatePem hands out the authority for clients to trust, while the server
 * certificate and key go to a TLS server.
 */
#include "tests/support/TestCertificateAuthority.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace testsupport {

namespace {

EVP_PKEY* newKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) throw std::runtime_error("cannot make a test key");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    // With the issuer and subject in the context, values such as "hash" and "keyid" can be taken
    // from their keys.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) throw std::runtime_error("cannot make a certificate extension");
    // X509_add_ext stores a copy, so the local extension is freed here.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

/// A certificate for `key` named `commonName`, signed by the issuer (itself when issuer is null).
X509* newCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey,
                     const std::vector<std::pair<int, const char*>>& extensions) {
    X509* certificate = X509_new();
    // Version numbers count from zero: 2 is an X.509 v3 certificate, which extensions need.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    // Valid from an hour ago to a day ahead, so small clock differences do not reject it.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    X509* signer = issuer ? issuer : certificate;
    X509_set_issuer_name(certificate, X509_get_subject_name(signer));
    // Extensions come after the public key and issuer are set, because the key identifiers are
    // read from them.
    for (const auto& [nid, value] : extensions) addExtension(certificate, signer, nid, value);
    if (X509_sign(certificate, issuerKey ? issuerKey : key, EVP_sha256()) == 0)
        throw std::runtime_error("cannot sign a test certificate");
    return certificate;
}

}  // namespace

// Members initialise in declaration order, so key_ exists before the authority certificate uses
// it, and the authority certificate exists before it signs the server's.
TestCertificateAuthority::TestCertificateAuthority()
    : key_(newKey()),
      certificate_(newCertificate(key_, "Vantorals Test Authority", 1, nullptr, nullptr,
                                  {{NID_basic_constraints, "critical,CA:TRUE"},
                                   {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                   {NID_subject_key_identifier, "hash"}})),
      serverKey_(newKey()),
      serverCertificate_(newCertificate(serverKey_, "127.0.0.1", 2, certificate_, key_,
                                        {{NID_basic_constraints, "CA:FALSE"},
                                         {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                         {NID_ext_key_usage, "serverAuth"},
                                         {NID_authority_key_identifier, "keyid"}})) {}

TestCertificateAuthority::~TestCertificateAuthority() {
    X509_free(serverCertificate_);
    EVP_PKEY_free(serverKey_);
    X509_free(certificate_);
    EVP_PKEY_free(key_);
}

std::string TestCertificateAuthority::certificatePem() const {
    BIO* memory = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(memory, certificate_);
    char* data = nullptr;
    // The data points into the BIO's own buffer, so it is copied before the BIO is freed.
    const long size = BIO_get_mem_data(memory, &data);
    std::string pem(data, static_cast<size_t>(size));
    BIO_free(memory);
    return pem;
}

}  // namespace testsupport
