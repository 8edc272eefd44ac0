/*
 * Builds a self-signed certificate in memory with OpenSSL and then writes it and its key as PEM
 * files. Each OpenSSL object sits in a unique_ptr with a matching Deleter, so the exceptions
 * thrown by Require leak nothing. Both files are created only after signing has succeeded, so an
 * earlier failure leaves at most the folder behind.
 */
#include "server/crypto/dev_certificate.hpp"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <unistd.h>

namespace portal_server {

namespace {

// Turns a C release function into a stateless unique_ptr deleter, so the pointer stays the size of
// a raw one.
template <auto Free> struct Deleter
{
    template <class T> void operator()(T* pointer) const { Free(pointer); }
};

void Require(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(std::string("cannot create the development certificate: ") + what);
}

FILE* OpenNew(const std::filesystem::path& path, mode_t mode)
{
    // O_EXCL makes the check for an existing file and its creation one step. The mode applies from
    // creation on, so the key file is at no moment open to other users.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor < 0) throw std::runtime_error("cannot create " + path.string() + " (it may already exist)");
    FILE* file = ::fdopen(descriptor, "w");
    // A failed fdopen leaves the descriptor with the caller; after success, fclose closes it too.
    if (file == nullptr)
    {
        ::close(descriptor);
        throw std::runtime_error("cannot open " + path.string());
    }
    return file;
}

void AddExtension(X509* certificate, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject because it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>> extension(
        X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    // X509_add_ext stores a copy, so the unique_ptr still frees the original. Position -1 appends.
    Require(extension != nullptr && X509_add_ext(certificate, extension.get(), -1) == 1, "extension");
}

} // namespace

DevCertificateFiles WriteDevCertificate(const std::filesystem::path& folder, const std::string& hostName)
{
    std::filesystem::create_directories(folder);
    const DevCertificateFiles files{folder / "cert.pem", folder / "key.pem"};

    std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>> key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "key generation");
    std::unique_ptr<X509, Deleter<X509_free>> certificate(X509_new());
    Require(certificate != nullptr, "allocation");
    // The field counts from zero: 2 means X.509 version 3, which extensions need.
    Require(X509_set_version(certificate.get(), 2) == 1, "version");

    unsigned char serial[16];
    Require(RAND_bytes(serial, sizeof serial) == 1, "serial number");
    // With the top bit clear the number fits 16 bytes in DER, which would otherwise put a zero
    // byte in front to keep it positive.
    serial[0] &= 0x7f;
    std::unique_ptr<BIGNUM, Deleter<BN_free>> serialNumber(BN_bin2bn(serial, sizeof serial, nullptr));
    Require(serialNumber && BN_to_ASN1_INTEGER(serialNumber.get(), X509_get_serialNumber(certificate.get())),
            "serial number");

    // Starting a minute in the past lets a client whose clock runs slightly behind accept the
    // certificate at once.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 365L * 24 * 3600);
    Require(X509_set_pubkey(certificate.get(), key.get()) == 1, "public key");
    // This pointer belongs to the certificate and must not be freed.
    X509_NAME* name = X509_get_subject_name(certificate.get());
    const std::string commonName = hostName.empty() ? "localhost" : hostName;
    Require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0) == 1,
            "subject");
    Require(X509_set_issuer_name(certificate.get(), name) == 1, "issuer");

    // Clients match these names rather than the CN. "IP:::1" is the prefix "IP:" followed by
    // "::1". Host "box" adds ",DNS:box", while "localhost" is not listed twice.
    std::string alternativeNames = "DNS:localhost,IP:127.0.0.1,IP:::1";
    if (!hostName.empty() && hostName != "localhost") alternativeNames += ",DNS:" + hostName;
    AddExtension(certificate.get(), NID_subject_alt_name, alternativeNames);
    AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    // "hash" derives the identifier from the public key, so the key must already be set.
    AddExtension(certificate.get(), NID_subject_key_identifier, "hash");
    // Comes last because the signature covers all the fields above. X509_sign returns the
    // signature's length, hence the test for more than 0.
    Require(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "signature");

    std::unique_ptr<FILE, Deleter<fclose>> keyFile(OpenNew(files.privateKey, 0600));
    Require(PEM_write_PrivateKey(keyFile.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1, "key file");
    std::unique_ptr<FILE, Deleter<fclose>> certificateFile(OpenNew(files.certificate, 0644));
    Require(PEM_write_X509(certificateFile.get(), certificate.get()) == 1, "certificate file");
    return files;
}

} // namespace portal_server
