// A named line format for exporting and importing securities: which fields, in which
// order, quoted or not, and the separator between them. A column code is a field id,
// a literal character, or a field id written in a fixed width.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Column codes (32 bits): upper 16 bits 0: a field id in the low 16 bits; upper 8
// bits 0 and bits 16-23 set: a literal character; upper 8 bits set: a fixed-width
// field (id in the low 16 bits, width in bits 24-29, bit 31: drop the first character
// for options and indexes).
inline bool IsFieldCode(uint32_t code) {
    return (code >> 16) == 0;
}
inline bool IsLiteralCode(uint32_t code) {
    return (code >> 24) == 0 && ((code >> 16) & 0xFF);
}
inline bool IsFixedWidthCode(uint32_t code) {
    return (code >> 24) != 0;
}
// Field id of a field or fixed-width code; 0 for a literal.
inline int CodeFieldId(uint32_t code) {
    return IsLiteralCode(code) ? 0 : int(code & 0xFFFF);
}
inline char CodeLiteral(uint32_t code) {
    return static_cast<char>((code >> 16) & 0xFF);
}
inline int CodeWidth(uint32_t code) {
    return static_cast<int>((code >> 24) & 0x3F);
}
inline bool CodeDropsPrefix(uint32_t code) {
    return (code & 0x80000000u) != 0;
}
inline constexpr uint32_t MakeLiteralCode(char c) {
    return static_cast<uint32_t>(static_cast<unsigned char>(c)) << 16;
}
inline constexpr uint32_t MakeFixedWidthCode(int fieldId, int width, bool dropPrefix) {
    return (dropPrefix ? 0x80000000u : 0u) | (static_cast<uint32_t>(width & 0x3F) << 24) |
           static_cast<uint32_t>(fieldId & 0xFFFF);
}

class CExportFormat {
public:
    std::string m_strName;
    bool m_bDateLine = false;  // export: a first line with the date; import: skip it
    std::vector<uint32_t> m_columns;
    bool m_bQuote = false;  // fields between double quotes
    bool m_bPlain = true;   // numbers never as fractions
    char m_cSeparator = 0;  // 0 = none
    // Fixed-width formats are read by their widths (each field's text trimmed).
    bool IsFixedWidth() const;
};

// Indices of the built-in formats (the setting "export_type").
enum : int {
    kFormatComma = 0,
    kFormatTab = 1,
    kFormatQuickenOld = 2,
    kFormatQuicken = 3,
    kFormatMetaStock = 4,
    kFormatQuoteLink = 5,
    kFormatProdigy = 6,
    kBuiltInFormatCount = 7,
};

inline constexpr const char* kHistoryFormatName = "History Data";
