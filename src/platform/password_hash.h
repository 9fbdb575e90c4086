// The one-way form of a document's credentials: a libsodium Argon2id string
// ("$argon2id$..."), salted, which cannot be mistaken for the Base64 credentials that
// older documents hold in the clear.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The Argon2id string of `secret`; nullopt when hashing fails (out of memory).
std::optional<std::string> HashPassword(std::string_view secret);
// Whether `secret` hashes to `hash` with the salt and costs the string holds.
bool VerifyPasswordHash(const std::string& hash, std::string_view secret);
// Whether a stored field holds the hashed form.
bool IsPasswordHash(std::string_view field);
