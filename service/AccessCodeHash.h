// Salted, stretched hashes of dispatcher access codes (PBKDF2-HMAC-SHA256), so the store
// never holds a code in the clear.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace demo::service {

class AccessCodeHash {
public:
    static constexpr std::int32_t DefaultIterations = 10'000;
    static constexpr std::size_t SaltBytes = 16;
    /// HMAC hashes a longer key down and pads a shorter one with zeros, so beyond this length
    /// or with NUL characters two different codes could share a hash.
    static constexpr std::size_t MaxCodeBytes = 64;

    /// Whether a text can be an access code at all: 1 to MaxCodeBytes bytes, none of them a
    /// control character (C0, DEL, or a C1 character in UTF-8). Checked before any hashing.
    static bool IsAcceptable(std::string_view code);

    /// A fresh random salt from the system's cryptographic generator.
    static std::string NewSalt();
    static std::string Compute(
        std::string_view code, std::string_view salt, std::int32_t iterations);
    /// Compares in constant time, so an attacker cannot learn a hash from answer timings.
    static bool Matches(std::string_view code, std::string_view salt, std::int32_t iterations,
        std::string_view expectedHash);
};

} // namespace demo::service
