#pragma once

#include <filesystem>
#include <string>

namespace portal_server {

struct DevCertificateFiles
{
    std::filesystem::path certificate;
    std::filesystem::path privateKey;
};

/// Writes a self-signed certificate for local development (P-256 key, valid for a year, for
/// "localhost" and 127.0.0.1 and the given host name) as cert.pem and key.pem in the folder.
/// The key file is readable by its owner only. Existing files are not overwritten.
DevCertificateFiles WriteDevCertificate(const std::filesystem::path& folder, const std::string& hostName);

} // namespace portal_server
