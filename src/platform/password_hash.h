// The one-way form of a document's credentials: a libsodium Argon2id string
// ("$argon2id$..."), salted, which cannot be mistaken for the Base64 credentials that
// older documents hold in the clear.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The Argon2id string of `secret`; nullopt when hashing fails (out of memory).
std::optional<std::string> HashPassword(std::string_view secret);
// The costs an Argon2id string holds ("$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$").
struct CPasswordHashCosts {
    uint64_t memoryKiB = 0;
    uint64_t passes = 0;
    uint64_t lanes = 0;
};
// False when the string does not hold them in that form.
bool ReadPasswordHashCosts(std::string_view hash, CPasswordHashCosts& costs);
// Whether the costs lie within libsodium's "sensitive" limits (at most 4 passes and
// 1 GiB, one lane): the most any hash this program makes asks for, and far more.
bool PasswordHashCostsAllowed(const CPasswordHashCosts& costs);
// Whether `secret` hashes to `hash` with the salt and costs the string holds. Costs
// that are not allowed refuse every secret without hashing it.
bool VerifyPasswordHash(const std::string& hash, std::string_view secret);
// Whether a stored field holds the hashed form.
bool IsPasswordHash(std::string_view field);
