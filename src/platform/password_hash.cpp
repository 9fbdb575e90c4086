#include "platform/password_hash.h"

#include <sodium.h>

namespace {

bool Ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

std::optional<std::string> HashPassword(std::string_view secret) {
    if (!Ready())
        return std::nullopt;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return std::nullopt;
    }
    return std::string(out);
}

bool VerifyPasswordHash(const std::string& hash, std::string_view secret) {
    if (!Ready() || !IsPasswordHash(hash))
        return false;
    return crypto_pwhash_str_verify(hash.c_str(), secret.data(), secret.size()) == 0;
}

bool IsPasswordHash(std::string_view field) {
    return field.starts_with("$argon2id$");
}
