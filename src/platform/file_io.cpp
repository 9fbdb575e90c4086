#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

std::string Reason(int err) {
    return std::strerror(err);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Appends what `fd` holds up to its end to `out` and closes `fd`. False, with `out`
// emptied, on a read error or when more than `maxBytes` come (`error` is then
// `tooLarge`).
bool ReadToEnd(int fd, size_t maxBytes, const std::string& tooLarge, std::string& out,
               std::string& error) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = Reason(errno);
            break;
        }
        if (n == 0) {
            ::close(fd);
            return true;
        }
        if (static_cast<size_t>(n) > maxBytes - out.size()) {
            error = tooLarge;
            break;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    out.clear();
    return false;
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& out, std::string& error) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Reason(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        out.reserve(static_cast<size_t>(st.st_size));
    }
    return ReadToEnd(fd, SIZE_MAX, std::string(), out, error);
}

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out,
                     std::string& error) {
    out.clear();
    const std::string tooLarge = "larger than " + std::to_string(maxBytes >> 20) + " MiB";
    // Without blocking: opening a pipe for reading would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = Reason(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = Reason(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode) || st.st_size < 0) {
        error = "not a regular file";
        ::close(fd);
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        error = tooLarge;
        ::close(fd);
        return false;
    }
    // The file may grow while it is read: reading stops past the bound.
    return ReadToEnd(fd, maxBytes, tooLarge, out, error);
}

std::string ResolveFileLinks(const std::string& start) {
    std::string path = start;
    // As many links as the system follows in one path.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(4096, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size())
            return path;
        target.resize(static_cast<size_t>(n));
        if (target[0] != '/') {
            const size_t slash = path.rfind('/');
            target =
                (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
        }
        path = target;
    }
    return path;
}

bool WriteFileAtomically(const std::string& linkPath, std::string_view data, std::string& error) {
    static std::atomic<unsigned> counter{0};
    // Through a symbolic link the target is replaced, and the link kept.
    const std::string path = ResolveFileLinks(linkPath);
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        error = "not a regular file";
        return false;
    }
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = Reason(errno);
        return false;
    }
    bool ok = WriteAll(fd, data);
    int err = ok ? 0 : errno;
    if (ok && exists && ::fchmod(fd, old.st_mode & 07777) != 0) {
        ok = false;
        err = errno;
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = Reason(err);
        return false;
    }
    // Make the rename itself durable.
    const int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool AppendToFile(const std::string& path, std::string_view data, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = Reason(errno);
        return false;
    }
    bool ok = WriteAll(fd, data);
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok)
        error = Reason(err);
    return ok;
}

namespace {

// The open file and its last line, for WriteLastLine.
struct CLastLine {
    int fd = -1;
    bool ended = true;   // the file ends with a line feed (or is empty)
    bool known = false;  // the last line was found within the tail that was read
    uint64_t start = 0;  // offset of the last line
    uint64_t size = 0;   // of the file when it was opened
    std::string text;    // the last line without its line end
};

// How much of a file's end is read to find its last line: first enough for a usual
// line, then far more than a line.
constexpr uint64_t kShortTail = 256;
constexpr uint64_t kTailBytes = 4096;

bool ReadAt(int fd, char* out, size_t size, uint64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

bool WriteAt(int fd, std::string_view data, uint64_t offset) {
    while (!data.empty()) {
        const ssize_t n = ::pwrite(fd, data.data(), data.size(), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

bool OpenLastLine(const std::string& path, CLastLine& last, std::string& error) {
    last.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (last.fd < 0) {
        error = Reason(errno);
        return false;
    }
    struct stat st {};
    const bool stated = ::fstat(last.fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        error = stated ? "not a regular file" : Reason(errno);
        ::close(last.fd);
        last.fd = -1;
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    last.size = size;
    last.start = size;
    last.known = false;
    last.ended = true;
    if (size == 0)
        return true;
    char tail[kTailBytes];
    for (const uint64_t want : {kShortTail, kTailBytes}) {
        const uint64_t from = size > want ? size - want : 0;
        const size_t got = static_cast<size_t>(size - from);
        if (!ReadAt(last.fd, tail, got, from)) {
            error = "the file could not be read";
            ::close(last.fd);
            last.fd = -1;
            return false;
        }
        last.ended = tail[got - 1] == '\n';
        std::string_view body(tail, got);
        if (last.ended)
            body.remove_suffix(1);
        const size_t feed = body.rfind('\n');
        if (feed == std::string_view::npos && from > 0)
            continue;  // the line began before this tail: a longer one
        const size_t begin = feed == std::string_view::npos ? 0 : feed + 1;
        last.start = from + begin;
        std::string_view text = body.substr(begin);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        last.text.assign(text);
        last.known = true;
        return true;
    }
    return true;  // a last line longer than the tail: never replaced
}

bool FinishLastLine(CLastLine& last, std::string_view line, bool replace, std::string& error) {
    const uint64_t size = last.size;
    bool ok = true;
    if (replace) {
        // The new line over the old one, then the file cut after it.
        const uint64_t end = last.start + line.size();
        ok = WriteAt(last.fd, line, last.start) &&
             (end >= size || ::ftruncate(last.fd, static_cast<off_t>(end)) == 0);
    } else {
        std::string text;
        if (!last.ended)
            text = "\r\n";
        text += line;
        ok = WriteAt(last.fd, text, size);
    }
    int err = ok ? 0 : errno;
    if (::close(last.fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    last.fd = -1;
    if (!ok)
        error = Reason(err);
    return ok;
}

}  // namespace

bool WriteLastLine(const std::string& path, std::string_view line,
                   const std::function<bool(std::string_view)>& replaceLast, bool& replaced,
                   std::string& error) {
    CLastLine last;
    replaced = false;
    if (!OpenLastLine(path, last, error))
        return false;
    const bool replace = last.known && replaceLast(std::string_view(last.text));
    if (!FinishLastLine(last, line, replace, error))
        return false;
    replaced = replace;
    return true;
}
