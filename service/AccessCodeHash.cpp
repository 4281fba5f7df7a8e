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

std::string AccessCodeHash::Compute(
    std::string_view code, std::string_view salt, std::int32_t iterations)
{
    std::string hash(32, '\0');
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
    return actual.size() == expectedHash.size()
        && CRYPTO_memcmp(actual.data(), expectedHash.data(), actual.size()) == 0;
}

} // namespace demo::service
