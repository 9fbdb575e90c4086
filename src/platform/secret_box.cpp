// Sealing of saved secrets with libsodium and the per-user key file.
#include "platform/secret_box.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

constexpr std::string_view kPrefix = "sbx1:";
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

bool EnsureSodium() {
    return sodium_init() >= 0;
}

// Makes every missing directory of `path`'s parent, owner-only.
void MakeParentDirectories(const std::string& path) {
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        ::mkdir(path.substr(0, at).c_str(), 0700);
}

bool ReadKey(int fd, CSecretBox::Key& key) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != CSecretBox::kKeySize)
        return false;
    if (st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    size_t got = 0;
    while (got < key.size()) {
        const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

bool WriteKey(int fd, const CSecretBox::Key& key) {
    size_t done = 0;
    while (done < key.size()) {
        const ssize_t n = ::write(fd, key.data() + done, key.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return ::fsync(fd) == 0;
}

}  // namespace

CSecretBox::CSecretBox(const Key& key) : m_key(key) {
    EnsureSodium();
}

CSecretBox::~CSecretBox() {
    sodium_memzero(m_key.data(), m_key.size());
}

std::optional<CSecretBox> CSecretBox::FromKeyFile(const std::string& path) {
    if (!EnsureSodium() || path.empty())
        return std::nullopt;
    MakeParentDirectories(path);
    Key key{};
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            const bool ok = ReadKey(fd, key);
            ::close(fd);
            if (!ok)
                return std::nullopt;
            CSecretBox box(key);
            sodium_memzero(key.data(), key.size());
            return box;
        }
        if (errno != ENOENT)
            return std::nullopt;
        // Made under a temporary name and linked in place, so that two starts racing
        // here agree on one key and nobody reads half a key.
        const std::string temp = path + ".new" + std::to_string(::getpid());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return std::nullopt;
        randombytes_buf(key.data(), key.size());
        const bool written = WriteKey(fd, key);
        ::close(fd);
        sodium_memzero(key.data(), key.size());
        if (!written) {
            ::unlink(temp.c_str());
            return std::nullopt;
        }
        // EEXIST: another start won; its key is read on the next round. A file system
        // without hard links gets the key by rename.
        if (::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST)
            ::rename(temp.c_str(), path.c_str());
        ::unlink(temp.c_str());
    }
    return std::nullopt;
}

std::string CSecretBox::Protect(std::string_view plain) const {
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                      plain.size());
    unsigned char* nonce = sealed.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.empty() ? "" : plain.data()),
                          plain.size(), nonce, m_key.data());
    std::string text(sodium_base64_ENCODED_LEN(sealed.size(), kBase64), '\0');
    sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), kBase64);
    text.resize(text.size() - 1);  // the terminating NUL
    return std::string(kPrefix) + text;
}

std::optional<std::string> CSecretBox::Unprotect(std::string_view stored) const {
    if (!IsProtected(stored))
        return std::nullopt;
    const std::string_view text = stored.substr(kPrefix.size());
    if (text.empty())
        return std::nullopt;
    std::vector<unsigned char> sealed(text.size());
    size_t length = 0;
    if (sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr, &length,
                          nullptr, kBase64) != 0)
        return std::nullopt;
    constexpr size_t kOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (length < kOverhead)
        return std::nullopt;
    std::string plain(length - kOverhead, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   sealed.data() + crypto_secretbox_NONCEBYTES,
                                   length - crypto_secretbox_NONCEBYTES, sealed.data(),
                                   m_key.data()) != 0) {
        sodium_memzero(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

bool CSecretBox::IsProtected(std::string_view stored) {
    return stored.substr(0, kPrefix.size()) == kPrefix;
}
