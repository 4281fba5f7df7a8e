/*
 * Turns access codes into salted PBKDF2-HMAC-SHA256 hashes through OpenSSL: NewSalt draws a salt,
 * IsAcceptable screens a code before any hashing, Compute derives a 32-byte hash, and Matches
 * recomputes that hash from the stored salt and iteration count and compares the two.
 */
#include "service/AccessCodeHash.h"

#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace demo::service {

std::string AccessCodeHash::NewSalt()
{
    std::string salt(SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size()))
        != 1) {
        throw std::runtime_error("The system's random generator gave no salt.");
    }
    return salt;
}

bool AccessCodeHash::IsAcceptable(std::string_view code)
{
    if (code.empty() || code.size() > MaxCodeBytes) {
        return false;
    }
    for (std::size_t i = 0; i < code.size(); ++i) {
        const auto byte = static_cast<unsigned char>(code[i]);
        // A C1 control character in UTF-8 is the byte 0xC2 followed by 0x80 to 0x9F, so "\xC2\x85"
        // is refused while "\xC2\xA0" passes.
        const bool c1 = byte == 0xC2 && i + 1 < code.size()
            && static_cast<unsigned char>(code[i + 1]) >= 0x80
            && static_cast<unsigned char>(code[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F || c1) {
            return false;
        }
    }
    return true;
}

std::string AccessCodeHash::Compute(
    std::string_view code, std::string_view salt, std::int32_t iterations)
{
    std::string hash(32, '\0');
    // OpenSSL returns 1 on success; the 32 output bytes are exactly one SHA-256 digest.
    if (PKCS5_PBKDF2_HMAC(code.data(), static_cast<int>(code.size()),
            reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
            iterations, EVP_sha256(), static_cast<int>(hash.size()),
            reinterpret_cast<unsigned char*>(hash.data()))
        != 1) {
        throw std::runtime_error("Hashing an access code failed.");
    }
    return hash;
}

bool AccessCodeHash::Matches(std::string_view code, std::string_view salt, std::int32_t iterations,
    std::string_view expectedHash)
{
    const std::string actual = Compute(code, salt, iterations);
    // The sizes are checked first because CRYPTO_memcmp compares only the given length; a stored
    // hash of any other length never matches.
    return actual.size() == expectedHash.size()
        && CRYPTO_memcmp(actual.data(), expectedHash.data(), actual.size()) == 0;
}

} // namespace demo::service
