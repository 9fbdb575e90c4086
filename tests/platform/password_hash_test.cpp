// The password hash of a document: costs read from the stored string, and strings
// asking for more than the sensitive limits refused before any hashing.
#include "platform/password_hash.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

namespace {

// A real Argon2id string of `secret` with the given passes and memory.
std::string Hash(const std::string& secret, unsigned long long passes, size_t memoryBytes) {
    // sodium_init gives 0 the first time, 1 when the library is already set up and -1 on failure,
    // so repeated calls from this helper pass.
    EXPECT_GE(sodium_init(), 0);
    char out[crypto_pwhash_STRBYTES];
    // Memory is passed in bytes but stored in the string in KiB, so 8192 here appears as "m=8".
    EXPECT_EQ(crypto_pwhash_str_alg(out, secret.data(), secret.size(), passes, memoryBytes,
                                    crypto_pwhash_ALG_ARGON2ID13),
              0);
    return out;
}

// Replaces the text between `from` and the next "," or "$" after it.
std::string WithCost(std::string hash, const std::string& from, const std::string& value) {
    // Points at the first character of the value. The text in `from` must occur in the hash, and
    // its first occurrence is the one used.
    const size_t at = hash.find(from) + from.size();
    const size_t end = hash.find_first_of(",$", at);
    // The new value may have another length: replacing "m=" with "8,q=1" turns "m=8,t=" into
    // "m=8,q=1,t=".
    return hash.replace(at, end - at, value);
}

// HashPassword must choose costs that the limit check accepts, or a document could not be opened
// with the hash just stored in it. The wrong secret differs in its last character only.
TEST(PasswordHash, OwnHashVerifiesAndKeepsItsCostsWithinTheLimits) {
    const auto hash = HashPassword("dXNlcjpwYXNz");
    ASSERT_TRUE(hash);
    EXPECT_TRUE(IsPasswordHash(*hash));
    EXPECT_TRUE(VerifyPasswordHash(*hash, "dXNlcjpwYXNz"));
    EXPECT_FALSE(VerifyPasswordHash(*hash, "dXNlcjpwYXNT"));
    CPasswordHashCosts costs;
    ASSERT_TRUE(ReadPasswordHashCosts(*hash, costs));
    EXPECT_TRUE(PasswordHashCostsAllowed(costs));
}

// The right secret opens a string only when its costs are within the limits.
TEST(PasswordHash, CostsAboveTheSensitiveLimitsAreRefusedBeforeHashing) {
    const std::string secret = "c2VjcmV0OnB3";
    // 8192 bytes is the least memory libsodium accepts, which keeps the hashing quick even with
    // the highest allowed number of passes.
    const std::string atLimit = Hash(secret, crypto_pwhash_OPSLIMIT_SENSITIVE, 8192);
    struct Case {
        const char* what;
        std::string hash;
        bool opens;
    };
    // The row with one pass too many is a real hash of the right secret, so only the cost check
    // can refuse it. The value 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits. The
    // memory row asks for one KiB more than the limit.
    const Case cases[] = {
        {"passes at the limit", atLimit, true},
        {"one pass above the limit", Hash(secret, crypto_pwhash_OPSLIMIT_SENSITIVE + 1, 8192),
         false},
        {"memory above the limit",
         WithCost(atLimit, "m=", std::to_string(crypto_pwhash_MEMLIMIT_SENSITIVE / 1024 + 1)),
         false},
        {"passes past 32 bits", WithCost(atLimit, "t=", "4294967297"), false},
        {"passes past 64 bits", WithCost(atLimit, "t=", "99999999999999999999999"), false},
        {"no passes", WithCost(atLimit, "t=", ""), false},
        {"two lanes", WithCost(atLimit, "p=", "2"), false},
        {"costs out of order", WithCost(atLimit, "m=", "8,q=1"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VerifyPasswordHash(c.hash, secret), c.opens) << c.what << ": " << c.hash;
}

TEST(PasswordHash, CostsAreReadFromTheStoredString) {
    struct Case {
        const char* hash;
        bool read;
        uint64_t memoryKiB, passes, lanes;
    };
    // The version field may be absent, but the costs must come as m, t, p. A negative number,
    // another Argon2 variant or a string that ends after the costs is refused.
    const Case cases[] = {
        {"$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA", true, 65536, 2, 1},
        {"$argon2id$m=8,t=1,p=1$c2FsdA$aGFzaA", true, 8, 1, 1},
        {"$argon2id$v=19$t=2,m=65536,p=1$c2FsdA$aGFzaA", false, 0, 0, 0},
        {"$argon2id$v=19$m=-1,t=2,p=1$c2FsdA$aGFzaA", false, 0, 0, 0},
        {"$argon2i$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA", false, 0, 0, 0},
        {"$argon2id$v=19$m=65536,t=2,p=1", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CPasswordHashCosts costs;
        ASSERT_EQ(ReadPasswordHashCosts(c.hash, costs), c.read) << c.hash;
        // A refused string promises nothing about the contents of costs, so they are compared only
        // after a successful read.
        if (!c.read)
            continue;
        EXPECT_EQ(costs.memoryKiB, c.memoryKiB) << c.hash;
        EXPECT_EQ(costs.passes, c.passes) << c.hash;
        EXPECT_EQ(costs.lanes, c.lanes) << c.hash;
    }
}

}  // namespace
