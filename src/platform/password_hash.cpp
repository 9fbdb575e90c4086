/*
 * Makes salted Argon2id strings from secrets and checks secrets against stored ones. Both paths
 * initialise libsodium first. A check then passes the prefix test, the parsing of the costs and
 * their limits before libsodium hashes anything, so a refused string costs next to nothing.
 */
#include "platform/password_hash.h"

#include <sodium.h>

#include <charconv>
#include <cstdint>

namespace {

// sodium_init() gives 1 when already initialised, so only a negative result is failure; the static
// keeps the first outcome for later calls.
bool Ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads "<key>=<digits>" at the start of `text`, then skips the "," or "$" after it.
bool ReadCost(std::string_view& text, std::string_view key, uint64_t& value) {
    if (!text.starts_with(key) || text.size() <= key.size() || text[key.size()] != '=')
        return false;
    text.remove_prefix(key.size() + 1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A separator must follow the digits, and the end test comes before *end is read.
    // "m=65536,t=2,p=1$" yields 65536 and leaves "t=2,p=1$".
    if (ec != std::errc() || end == text.data() || end == text.data() + text.size() ||
        (*end != ',' && *end != '$')) {
        return false;
    }
    text.remove_prefix(static_cast<size_t>(end - text.data()) + 1);
    return true;
}

}  // namespace

bool ReadPasswordHashCosts(std::string_view hash, CPasswordHashCosts& costs) {
    constexpr std::string_view kPrefix = "$argon2id$";
    if (!hash.starts_with(kPrefix))
        return false;
    hash.remove_prefix(kPrefix.size());
    uint64_t version = 0;
    if (hash.starts_with("v=") && !ReadCost(hash, "v", version))
        return false;
    // Each call consumes its field, so the order m, t, p is fixed; a failure can leave `costs`
    // partly filled.
    return ReadCost(hash, "m", costs.memoryKiB) && ReadCost(hash, "t", costs.passes) &&
           ReadCost(hash, "p", costs.lanes);
}

bool PasswordHashCostsAllowed(const CPasswordHashCosts& costs) {
    return costs.passes >= 1 && costs.passes <= crypto_pwhash_OPSLIMIT_SENSITIVE &&
           costs.memoryKiB <= crypto_pwhash_MEMLIMIT_SENSITIVE / 1024 && costs.lanes == 1;
}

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
    // The costs come from the document: a crafted one must not make a check take hours
    // or gigabytes. Anything dearer than the dearest standard setting is refused
    // before any work is done.
    CPasswordHashCosts costs;
    if (!ReadPasswordHashCosts(hash, costs) || !PasswordHashCostsAllowed(costs))
        return false;
    // libsodium expects a zero-terminated string here, hence the std::string parameter.
    return crypto_pwhash_str_verify(hash.c_str(), secret.data(), secret.size()) == 0;
}

bool IsPasswordHash(std::string_view field) {
    return field.starts_with("$argon2id$");
}
