// A reader and writer of the framework's archive stream: little-endian numbers,
// length-prefixed single-byte strings, counts, and tagged objects with class records
// and back references. Files written by the original program must read back, and files
// written here must be byte for byte what it wrote.
//
// The reader trusts nothing: every length and count is checked against the bytes left
// before anything is allocated, class and object indices are range checked, and each
// object must be of the class its place asks for. Every failure throws
// CArchiveException, the one exception type of the archive, which the document's open
// catches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CArchive;
class CObject;

// The class record of an archived class: its stored name, its schema and how to make
// an empty object of it when it is read.
struct CRuntimeClass {
    const char* m_lpszClassName;
    uint16_t m_wSchema;
    std::unique_ptr<CObject> (*m_pfnCreateObject)();
};

// Base of every object that the archive stores by class.
class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const = 0;
    virtual void Serialize(CArchive& ar) = 0;
};

class CArchiveException : public std::runtime_error {
public:
    enum Cause {
        kEndOfFile,     // the stream ends inside a value
        kBadIndex,      // a class or object index that is not in the table
        kBadClass,      // an unknown class, or a class that does not belong here
        kBadSchema,     // a known class with another schema
        kBadValue,      // a value that cannot be right (a count larger than the data)
        kSharedObject,  // an object stored twice; every stored object has one owner
    };
    CArchiveException(Cause cause, const std::string& what)
        : std::runtime_error(what), m_cause(cause) {}
    Cause m_cause;
};

class CArchive {
public:
    // A storing archive; the bytes collect in GetBuffer().
    CArchive();
    // A loading archive over `data`, which must outlive it.
    explicit CArchive(std::string_view data);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_bStoring; }
    bool IsLoading() const { return !m_bStoring; }

    // Storing.
    const std::string& GetBuffer() const { return m_out; }
    std::string TakeBuffer() { return std::move(m_out); }
    void WriteByte(uint8_t v) { m_out.push_back(static_cast<char>(v)); }
    void WriteWord(uint16_t v);
    void WriteDword(uint32_t v);
    void WriteInt(int32_t v) { WriteDword(static_cast<uint32_t>(v)); }
    void WriteDouble(double v);
    // A time as the 32-bit value of the stream (seconds since 1970).
    void WriteTime(int64_t t) { WriteDword(static_cast<uint32_t>(t)); }
    void WriteString(std::string_view s);
    void WriteCount(uint32_t n);
    void WriteWordArray(const std::vector<uint16_t>& words);
    void WriteBytes(std::string_view bytes) { m_out.append(bytes); }
    // Writes the object with its class tag (or a back reference when this very object
    // was written before); null writes the null tag.
    void WriteObject(const CObject* object);

    // Loading.
    size_t BytesLeft() const { return m_data.size() - m_pos; }
    size_t Position() const { return m_pos; }
    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDword();
    int32_t ReadInt() { return static_cast<int32_t>(ReadDword()); }
    double ReadDouble();
    // A stored time: the 32-bit value read unsigned.
    int64_t ReadTime() { return ReadDword(); }
    std::string ReadString();
    uint32_t ReadCount();
    std::vector<uint16_t> ReadWordArray();
    void Skip(size_t bytes);
    // Throws unless `count` elements of at least `minBytes` each can still follow.
    void CheckCount(uint64_t count, size_t minBytes) const;

    // Reads one tagged object that must be of class `expected`; null for the null tag.
    std::unique_ptr<CObject> ReadObject(const CRuntimeClass& expected);
    template <class T>
    std::unique_ptr<T> ReadObjectOf() {
        std::unique_ptr<CObject> o = ReadObject(T::kClass);
        return std::unique_ptr<T>(static_cast<T*>(o.release()));
    }

    // Object arrays: a count, then that many tagged objects of one class. Null
    // entries carry nothing and are dropped when reading.
    template <class T>
    void WriteObjectArray(const std::vector<std::unique_ptr<T>>& objects) {
        WriteCount(static_cast<uint32_t>(objects.size()));
        for (const auto& o : objects)
            WriteObject(o.get());
    }
    template <class T>
    std::vector<std::unique_ptr<T>> ReadObjectArray() {
        const uint32_t n = ReadCount();
        CheckCount(n, 2);
        std::vector<std::unique_ptr<T>> objects;
        objects.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            if (auto o = ReadObjectOf<T>())
                objects.push_back(std::move(o));
        }
        return objects;
    }

private:
    void Need(size_t bytes) const;
    void WriteClass(const CRuntimeClass* cls);
    void WriteIndexTag(uint32_t index, bool isClass);

    // One entry of the loading table: a class record or an object read earlier.
    struct LoadEntry {
        const CRuntimeClass* m_pClass;  // for a class entry
        bool m_bObject;
    };

    bool m_bStoring;
    std::string m_out;
    std::string_view m_data;
    size_t m_pos = 0;
    // Storing: index of every class and object written so far (both count from 1).
    std::unordered_map<const void*, uint32_t> m_storeMap;
    uint32_t m_nMapCount = 1;
    // Loading: the table of classes and objects in order of first appearance; slot 0
    // is the null object.
    std::vector<LoadEntry> m_loadTable;
};
