/*
 * Encodes bytes by letting libsodium write into a buffer that also holds the closing NUL, which
 * the returned string leaves out.
 */
#include "server/crypto/base64.hpp"

#include <sodium.h>
#include <vector>

namespace portal_server {

std::string EncodeBase64(std::string_view bytes)
{
    // Three bytes need 5 here: four characters and the NUL.
    const std::size_t length = sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    std::vector<char> encoded(length);
    sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    return std::string(encoded.data());
}

} // namespace portal_server
