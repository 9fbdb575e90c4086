/*
 * Reads and writes a little-endian binary format of numbers, strings and tagged objects. A storing
 * archive appends to m_out; a loading one moves m_pos through m_data and checks the remaining
 * length before it takes bytes. Classes and objects share one numbering, kept in m_storeMap when
 * writing and in m_loadTable when reading, and both sides must give out numbers in the same order.
 * Malformed input ends in a CArchiveException.
 */
#include "platform/archive.h"

#include <cstring>

namespace {

// Tags of the tagged-object format.
constexpr uint16_t kNullTag = 0;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000u;
// The framework keeps class names in a 64-character buffer.
constexpr size_t kMaxClassName = 64;

[[noreturn]] void Fail(CArchiveException::Cause cause, const std::string& what) {
    throw CArchiveException(cause, what);
}

}  // namespace

CArchive::CArchive() : m_bStoring(true) {}

CArchive::CArchive(std::string_view data) : m_bStoring(false), m_data(data) {
    // Entry 0 is a placeholder for the null tag, so classes and objects read from the data are
    // numbered from 1.
    m_loadTable.push_back({nullptr, false});
}

void CArchive::WriteWord(uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    m_out.append(b, 2);
}

void CArchive::WriteDword(uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    m_out.append(b, 4);
}

// The bits are copied with memcpy and written low half first; ReadDouble joins them in the same
// order.
void CArchive::WriteDouble(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteDword(static_cast<uint32_t>(bits));
    WriteDword(static_cast<uint32_t>(bits >> 32));
}

void CArchive::WriteString(std::string_view s) {
    const size_t n = s.size();
    // Lengths up to 254 take one byte. 300 is written as FF 2C 01, and from 65,534 on FF FF FF
    // comes before a 32-bit length. ReadString follows the same escapes.
    if (n < 0xFF) {
        WriteByte(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(static_cast<uint16_t>(n));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDword(static_cast<uint32_t>(n));
    }
    m_out.append(s);
}

void CArchive::WriteCount(uint32_t n) {
    if (n < 0xFFFF) {
        WriteWord(static_cast<uint16_t>(n));
    } else {
        WriteWord(0xFFFF);
        WriteDword(n);
    }
}

void CArchive::WriteWordArray(const std::vector<uint16_t>& words) {
    WriteCount(static_cast<uint32_t>(words.size()));
    for (uint16_t w : words)
        WriteWord(w);
}

void CArchive::WriteIndexTag(uint32_t index, bool isClass) {
    // Index 3 is written as 0x0003 for an object and 0x8003 for a class. At 0x7FFF the short form
    // would collide with the big-object tag, or for a class with the new-class tag, so the long
    // form starts there.
    if (index < kBigObjectTag) {
        WriteWord(static_cast<uint16_t>(isClass ? (kClassTag | index) : index));
    } else {
        WriteWord(kBigObjectTag);
        WriteDword(isClass ? (kBigClassTag | index) : index);
    }
}

void CArchive::WriteClass(const CRuntimeClass* cls) {
    auto it = m_storeMap.find(cls);
    if (it != m_storeMap.end()) {
        WriteIndexTag(it->second, true);
        return;
    }
    const size_t len = std::strlen(cls->m_lpszClassName);
    WriteWord(kNewClassTag);
    WriteWord(cls->m_wSchema);
    WriteWord(static_cast<uint16_t>(len));
    m_out.append(cls->m_lpszClassName, len);
    m_storeMap[cls] = m_nMapCount++;
}

void CArchive::WriteObject(const CObject* object) {
    if (object == nullptr) {
        WriteWord(kNullTag);
        return;
    }
    auto it = m_storeMap.find(object);
    if (it != m_storeMap.end()) {
        WriteIndexTag(it->second, false);
        return;
    }
    WriteClass(object->GetRuntimeClass());
    // The object takes its number after its class and before Serialize, so nested objects get
    // later numbers and a reference back to this one finds it in the map instead of recursing
    // without end.
    m_storeMap[object] = m_nMapCount++;
    const_cast<CObject*>(object)->Serialize(*this);
}

void CArchive::Need(size_t bytes) const {
    if (bytes > BytesLeft()) {
        Fail(CArchiveException::kEndOfFile, "the file ends unexpectedly");
    }
}

void CArchive::CheckCount(uint64_t count, size_t minBytes) const {
    // Dividing avoids the overflow that multiplying could cause. With 500 bytes left and 2 per
    // item, counts up to 250 pass; a minBytes of 0 turns the check off.
    if (minBytes != 0 && count > BytesLeft() / minBytes) {
        Fail(CArchiveException::kBadValue, "a count is larger than the data that follows");
    }
}

uint8_t CArchive::ReadByte() {
    Need(1);
    return static_cast<uint8_t>(m_data[m_pos++]);
}

uint16_t CArchive::ReadWord() {
    Need(2);
    const auto* p = reinterpret_cast<const unsigned char*>(m_data.data() + m_pos);
    m_pos += 2;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t CArchive::ReadDword() {
    Need(4);
    const auto* p = reinterpret_cast<const unsigned char*>(m_data.data() + m_pos);
    m_pos += 4;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

double CArchive::ReadDouble() {
    // Asks for all 8 bytes at once, so short data fails before the position moves.
    Need(8);
    const uint64_t lo = ReadDword();
    const uint64_t hi = ReadDword();
    const uint64_t bits = lo | (hi << 32);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::string CArchive::ReadString() {
    uint32_t n = ReadByte();
    if (n == 0xFF) {
        n = ReadWord();
        if (n == 0xFFFF)
            n = ReadDword();
    }
    Need(n);
    std::string s(m_data.substr(m_pos, n));
    m_pos += n;
    return s;
}

uint32_t CArchive::ReadCount() {
    const uint16_t w = ReadWord();
    if (w != 0xFFFF)
        return w;
    return ReadDword();
}

std::vector<uint16_t> CArchive::ReadWordArray() {
    const uint32_t n = ReadCount();
    // Comes before the vector is sized, so a false count cannot ask for up to 4 billion elements.
    CheckCount(n, 2);
    std::vector<uint16_t> words(n);
    for (auto& w : words)
        w = ReadWord();
    return words;
}

void CArchive::Skip(size_t bytes) {
    Need(bytes);
    m_pos += bytes;
}

std::unique_ptr<CObject> CArchive::ReadObject(const CRuntimeClass& expected) {
    const uint16_t tag = ReadWord();
    uint32_t obTag;
    if (tag == kBigObjectTag) {
        obTag = ReadDword();
    } else {
        // Moves the class bit from bit 15 to bit 31, which gives both tag sizes one form: 0x8003
        // becomes 0x80000003. The new-class tag 0xFFFF becomes 0x80007FFF, so it passes the class
        // test below as well.
        obTag = (static_cast<uint32_t>(tag & kClassTag) << 16) | (tag & ~kClassTag);
    }

    if (!(obTag & kBigClassTag)) {
        if (obTag == 0)
            return nullptr;
        if (obTag >= m_loadTable.size() || !m_loadTable[obTag].m_bObject) {
            Fail(CArchiveException::kBadIndex, "an object reference points outside the file");
        }
        // The document's containers own each object once; a second reference to an
        // object would make two owners.
        Fail(CArchiveException::kSharedObject, "an object is stored twice");
    }

    const CRuntimeClass* cls = nullptr;
    if (tag == kNewClassTag) {
        const uint16_t schema = ReadWord();
        const uint16_t len = ReadWord();
        if (len >= kMaxClassName)
            Fail(CArchiveException::kBadClass, "a class name is too long");
        Need(len);
        const std::string_view name = m_data.substr(m_pos, len);
        m_pos += len;
        if (name != expected.m_lpszClassName) {
            Fail(CArchiveException::kBadClass, "unexpected class '" + std::string(name) + "'");
        }
        if (schema != expected.m_wSchema) {
            Fail(CArchiveException::kBadSchema, "unknown schema " + std::to_string(schema) +
                                                    " of class '" + std::string(name) + "'");
        }
        cls = &expected;
        m_loadTable.push_back({cls, false});
    } else {
        const uint32_t index = obTag & ~kBigClassTag;
        // Index 0 is the placeholder, whose class pointer is null, so it must be refused before
        // the names are compared.
        if (index == 0 || index >= m_loadTable.size() || m_loadTable[index].m_bObject) {
            Fail(CArchiveException::kBadIndex, "a class reference points outside the file");
        }
        cls = m_loadTable[index].m_pClass;
        if (std::strcmp(cls->m_lpszClassName, expected.m_lpszClassName) != 0) {
            Fail(CArchiveException::kBadClass,
                 "unexpected class '" + std::string(cls->m_lpszClassName) + "'");
        }
    }

    std::unique_ptr<CObject> object = expected.m_pfnCreateObject();
    // Entered before Serialize to match the numbering of WriteObject. In fresh data the first
    // class is 1 and its object 2; if that object holds no others, the next of the same class has
    // the tag 0x8001 and becomes 3.
    m_loadTable.push_back({nullptr, true});
    object->Serialize(*this);
    return object;
}
