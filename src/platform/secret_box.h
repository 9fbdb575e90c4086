// Protects saved secrets (credentials, the dial-up password) for one user: each value
// is sealed with libsodium's secretbox under a random key kept in a file that only the
// user can read. A sealed value is text ("sbx1:" and Base64), so it can stand in any
// settings store, and it cannot be mistaken for the older plain Base64 form, which
// never holds a ":".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

class CSecretBox {
public:
    static constexpr size_t kKeySize = 32;
    using Key = std::array<unsigned char, kKeySize>;

    explicit CSecretBox(const Key& key);
    CSecretBox(const CSecretBox& other) : CSecretBox(other.m_key) {}
    CSecretBox& operator=(const CSecretBox&) = delete;
    ~CSecretBox();

    // The key from `path`, made (random, mode 0600, parent directories 0700) when the
    // file does not exist; a key file readable by others is restricted to the owner.
    // nullopt when the file cannot be made or holds no key.
    static std::optional<CSecretBox> FromKeyFile(const std::string& path);

    std::string Protect(std::string_view plain) const;
    // The plain value; nullopt when the value is not sealed or does not open with
    // this key.
    std::optional<std::string> Unprotect(std::string_view stored) const;
    static bool IsProtected(std::string_view stored);

private:
    Key m_key;
};
