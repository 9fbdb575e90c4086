#include "platform/qt/cp1252.h"

#include <array>

namespace {

// 0x80-0x9F of the code page; 0 marks the five unassigned bytes, which map to the
// C1 control of the same value so that they survive a round trip.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t Decode(unsigned char c) {
    if (c < 0x80 || c >= 0xA0)
        return c;
    const char16_t u = kHigh[c - 0x80];
    return u != 0 ? u : c;
}

}  // namespace

QString FromCp1252(std::string_view bytes) {
    QString out;
    FromCp1252(bytes, out);
    return out;
}

void FromCp1252(std::string_view bytes, QString& out) {
    // Filled in place: no allocation while the storage is large enough.
    out.resize(static_cast<qsizetype>(bytes.size()));
    QChar* p = out.data();
    for (unsigned char c : bytes)
        *p++ = QChar(Decode(c));
}

std::string ToCp1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i) {
            if (Decode(static_cast<unsigned char>(0x80 + i)) == u) {
                b = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.push_back(b);
    }
    return out;
}
