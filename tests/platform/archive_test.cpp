/*
 * Pins down the exact bytes that CArchive writes and checks that it reads them back. Most tests
 * store values in one archive, compare its buffer as hex, then open a second archive on that
 * buffer and read in the same order. CLabel holds a list of CPoint objects, so storing one label
 * exercises class tags, class indices and object references together. The table of malformed
 * streams goes the other way: hand-built bytes are read as a CLabel, and each must fail with its
 * own CArchiveException cause.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/archive.h"

namespace {

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: with a signed char, a byte from 0x80 up would give a negative
    // index into digits. 0xFE gives F, then E.
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Takes ints so that values such as 0xFF need no cast in the braces, and keeps zero bytes, at
// which a string made from a plain literal would end.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// Two small archived classes for the tagged-object tests.
class CPoint : public CObject {
public:
    static std::unique_ptr<CObject> Create() { return std::make_unique<CPoint>(); }
    // The name and the schema number given here are written to the stream ahead of the first
    // object of the class, so changing either changes the expected bytes below.
    static const CRuntimeClass kClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    // Storing and loading must handle the same fields in the same order, since the stream carries
    // no field names. A point is one word: m_x of 7 is stored as 07 00.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteWord(m_x);
        } else {
            m_x = ar.ReadWord();
        }
    }
    uint16_t m_x = 0;
};
const CRuntimeClass CPoint::kClass = {"CPoint", 1, &CPoint::Create};

class CLabel : public CObject {
public:
    static std::unique_ptr<CObject> Create() { return std::make_unique<CLabel>(); }
    static const CRuntimeClass kClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    // Stores the text, then a count, then each point with its own tag. An empty label is therefore
    // three zero bytes: a text length of 0 and a count word of 0.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteString(m_text);
            ar.WriteObjectArray(m_points);
        } else {
            m_text = ar.ReadString();
            m_points = ar.ReadObjectArray<CPoint>();
        }
    }
    std::string m_text;
    std::vector<std::unique_ptr<CPoint>> m_points;
};
const CRuntimeClass CLabel::kClass = {"CLabel", 1, &CLabel::Create};

std::unique_ptr<CPoint> Point(uint16_t x) {
    auto p = std::make_unique<CPoint>();
    p->m_x = x;
    return p;
}

struct LengthCase {
    size_t length;
    std::string prefix;  // hex of the length form
};
// googletest finds this by its signature and uses it to show the parameter in its output.
void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << "length" << c.length;
}

class StringLengthForms : public ::testing::TestWithParam<LengthCase> {};

TEST_P(StringLengthForms, WritesFrameworkFormAndReadsItBack) {
    const auto& c = GetParam();
    const std::string text(c.length, 'x');
    CArchive out;
    out.WriteString(text);
    // Two hex digits stand for one byte, so half the prefix length is its size. For 255 characters
    // the prefix FFFF00 is 3 bytes and the buffer 258.
    ASSERT_EQ(out.GetBuffer().size(), c.prefix.size() / 2 + c.length);
    EXPECT_EQ(Hex(out.GetBuffer().substr(0, c.prefix.size() / 2)), c.prefix);
    CArchive in(out.GetBuffer());
    EXPECT_EQ(in.ReadString(), text);
    EXPECT_EQ(in.BytesLeft(), 0u);
}

// The values sit on both sides of each switch of form. Up to 254 the length is one byte; from 255
// to 0xFFFD it is FF and a word; from 0xFFFE it is FF, FFFF and a dword. 70000 is 0x11170, stored
// as 70 11 01 00 after the three FF bytes.
INSTANTIATE_TEST_SUITE_P(Table, StringLengthForms,
                         ::testing::Values(LengthCase{0, "00"}, LengthCase{254, "FE"},
                                           LengthCase{255, "FFFF00"}, LengthCase{0xFFFD, "FFFDFF"},
                                           LengthCase{0xFFFE, "FFFFFFFEFF0000"},
                                           LengthCase{70000, "FFFFFF70110100"}));

// A word of FFFF announces a dword, so the count 0xFFFF itself needs the long form while 0xFFFE
// still fits a word. String lengths differ here: they leave the word form one value earlier, at
// 0xFFFE.
TEST(ArchiveCounts, UseWordBelowEscapeAndDwordFromIt) {
    CArchive out;
    out.WriteCount(0xFFFE);
    out.WriteCount(0xFFFF);
    out.WriteCount(0x12345);
    EXPECT_EQ(Hex(out.GetBuffer()),
              "FEFF"
              "FFFFFFFF0000"
              "FFFF45230100");
    CArchive in(out.GetBuffer());
    EXPECT_EQ(in.ReadCount(), 0xFFFEu);
    EXPECT_EQ(in.ReadCount(), 0xFFFFu);
    EXPECT_EQ(in.ReadCount(), 0x12345u);
}

TEST(ArchiveNumbers, AreLittleEndian) {
    CArchive out;
    out.WriteWord(0x1234);
    out.WriteInt(-2);
    out.WriteDouble(1.5);
    out.WriteTime(0xF0000000LL);
    // An array is its count followed by its words: 2, then 100 as 64 00 and 199 as C7 00.
    out.WriteWordArray({100, 199});
    EXPECT_EQ(Hex(out.GetBuffer()),
              "3412"
              "FEFFFFFF"
              "000000000000F83F"
              "000000F0"
              "0200"
              "6400"
              "C700");
    CArchive in(out.GetBuffer());
    EXPECT_EQ(in.ReadWord(), 0x1234);
    EXPECT_EQ(in.ReadInt(), -2);
    EXPECT_EQ(in.ReadDouble(), 1.5);
    // A stored time is unsigned: times after 2038 stay positive.
    EXPECT_EQ(in.ReadTime(), 0xF0000000LL);
    EXPECT_EQ(in.ReadWordArray(), (std::vector<uint16_t>{100, 199}));
}

TEST(ArchiveObjects, TagsNewClassesClassIndicesAndBackReferences) {
    CLabel label;
    label.m_text = "L";
    label.m_points.push_back(Point(7));
    label.m_points.push_back(Point(8));
    CArchive out;
    // Storing the label also stores its two points, so the next call finds the first point already
    // in the table and writes just its index, 04 00. A null pointer is index 0.
    out.WriteObject(&label);
    out.WriteObject(label.m_points[0].get());
    out.WriteObject(nullptr);
    // CLabel is class 1, the label object 2, CPoint class 3, the points 4 and 5.
    EXPECT_EQ(Hex(out.GetBuffer()),
              "FFFF"
              "0100"
              "0600" +
                  Hex("CLabel") +
                  "014C"
                  "0200" +
                  "FFFF"
                  "0100"
                  "0600" +
                  Hex("CPoint") + "0700" +
                  "0380"
                  "0800" +
                  "0400" + "0000");

    CArchive in(out.GetBuffer());
    auto read = in.ReadObjectOf<CLabel>();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->m_text, "L");
    ASSERT_EQ(read->m_points.size(), 2u);
    EXPECT_EQ(read->m_points[1]->m_x, 8);
    // Every stored object has one owner: a back reference is refused.
    try {
        in.ReadObjectOf<CPoint>();
        FAIL() << "back reference accepted";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::kSharedObject);
    }
}

TEST(ArchiveObjects, UseBigIndexEscapeBeyond7FFE) {
    std::vector<std::unique_ptr<CPoint>> points;
    // 0x7FFF is the escape word itself, so short indices end at 0x7FFE. This many points push the
    // table past that limit.
    for (int i = 0; i < 0x7FFF; ++i)
        points.push_back(Point(static_cast<uint16_t>(i)));
    CLabel late;
    late.m_text = "z";
    CLabel later;
    CArchive out;
    for (const auto& p : points)
        out.WriteObject(p.get());
    // Table so far: CPoint class 1, points 2..0x8000; CLabel becomes 0x8001.
    out.WriteObject(&late);
    const size_t mark = out.GetBuffer().size();
    out.WriteObject(&later);
    // After the escape comes a dword whose top bit marks a class: 01 80 00 80 is 0x80008001, class
    // entry 0x8001.
    EXPECT_EQ(Hex(out.GetBuffer().substr(mark, 6)),
              "FF7F"
              "01800080");
    out.WriteObject(points.back().get());
    // The last point is object entry 0x8000, so the dword has no top bit. On reading, this back
    // reference is the one refused at the end.
    EXPECT_EQ(Hex(out.GetBuffer().substr(out.GetBuffer().size() - 6)),
              "FF7F"
              "00800000");

    CArchive in(out.GetBuffer());
    for (int i = 0; i < 0x7FFF; ++i)
        ASSERT_EQ(in.ReadObjectOf<CPoint>()->m_x, i);
    EXPECT_EQ(in.ReadObjectOf<CLabel>()->m_text, "z");
    EXPECT_TRUE(in.ReadObjectOf<CLabel>());
    EXPECT_THROW(in.ReadObjectOf<CPoint>(), CArchiveException);
}

struct BadCase {
    const char* name;
    std::string bytes;
    CArchiveException::Cause cause;
};
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class ArchiveRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(ArchiveRefuses, MalformedObjectStreams) {
    CArchive in(GetParam().bytes);
    try {
        auto label = in.ReadObjectOf<CLabel>();
        FAIL() << "accepted";
    } catch (const CArchiveException& e) {
        // The cause is compared too, so a stream refused for the wrong reason also fails the test.
        EXPECT_EQ(e.m_cause, GetParam().cause) << e.what();
    }
}

// A new-class tag as the archive writes it: FFFF, schema 1, name length 6, then the name without a
// terminator. The object's own data follows directly.
const std::string kLabelClass = Bytes({0xFF, 0xFF, 1, 0, 6, 0}) + "CLabel";
const std::string kPointClass = Bytes({0xFF, 0xFF, 1, 0, 6, 0}) + "CPoint";

// After kLabelClass, the first 0 is an empty text and the next word the point count. In
// ObjectRefToClassEntry the count is 1 and the tag 1 names the class entry; in
// ClassRefToObjectEntry the tag 0x8002 names the label, entry 2. CountLargerThanData claims
// 0x10000000 points with no bytes left, and expects kBadValue, not kEndOfFile. TruncatedInObject
// has one byte of the two in m_x.
INSTANTIATE_TEST_SUITE_P(
    Table, ArchiveRefuses,
    ::testing::Values(
        BadCase{"Empty", "", CArchiveException::kEndOfFile},
        BadCase{"UnknownClass", Bytes({0xFF, 0xFF, 1, 0, 5, 0}) + "CFoo1",
                CArchiveException::kBadClass},
        BadCase{"WrongClassInPlace", kPointClass + Bytes({1, 0}), CArchiveException::kBadClass},
        BadCase{"WrongSchema", Bytes({0xFF, 0xFF, 2, 0, 6, 0}) + "CLabel",
                CArchiveException::kBadSchema},
        BadCase{"LongClassName", Bytes({0xFF, 0xFF, 1, 0, 64, 0}) + std::string(64, 'C'),
                CArchiveException::kBadClass},
        BadCase{"ClassIndexNotSeen", Bytes({0x01, 0x80}), CArchiveException::kBadIndex},
        BadCase{"ClassIndexZero", Bytes({0x00, 0x80}), CArchiveException::kBadIndex},
        BadCase{"BigClassIndexNotSeen", Bytes({0xFF, 0x7F, 5, 0, 0, 0x80}),
                CArchiveException::kBadIndex},
        BadCase{"ObjectRefOutOfRange", Bytes({0x05, 0x00}), CArchiveException::kBadIndex},
        // The label's point array refers to the label's class entry as an object.
        BadCase{"ObjectRefToClassEntry", kLabelClass + Bytes({0, 1, 0, 1, 0}),
                CArchiveException::kBadIndex},
        // A class index that names an object entry.
        BadCase{"ClassRefToObjectEntry", kLabelClass + Bytes({0, 1, 0, 0x02, 0x80}),
                CArchiveException::kBadIndex},
        BadCase{"StringLongerThanData", kLabelClass + Bytes({0xFF, 0x00, 0x10}),
                CArchiveException::kEndOfFile},
        BadCase{"CountLargerThanData", kLabelClass + Bytes({0, 0xFF, 0xFF, 0, 0, 0, 0x10}),
                CArchiveException::kBadValue},
        BadCase{"TruncatedInObject", kLabelClass + Bytes({0, 1, 0}) + kPointClass + Bytes({7}),
                CArchiveException::kEndOfFile}));

TEST(ArchiveObjects, NullEntriesOfAnArrayAreDropped) {
    // Empty text, a count of 2, a null tag, then a point with 9. The count says two, but the
    // loaded array holds one.
    const std::string bytes = kLabelClass + Bytes({0, 2, 0, 0, 0}) + kPointClass + Bytes({9, 0});
    CArchive in(bytes);
    auto label = in.ReadObjectOf<CLabel>();
    ASSERT_EQ(label->m_points.size(), 1u);
    EXPECT_EQ(label->m_points[0]->m_x, 9);
}

TEST(ArchiveObjects, EveryPrefixOfAValidStreamFailsWithTheArchiveException) {
    CLabel label;
    // 300 characters need the three-byte length form, so some cuts fall inside the length as well
    // as inside the text.
    label.m_text = std::string(300, 'q');
    // The first point brings a new-class tag and the later ones a class index, so both kinds of
    // tag get cut.
    for (uint16_t i = 0; i < 3; ++i)
        label.m_points.push_back(Point(i));
    CArchive out;
    out.WriteObject(&label);
    const std::string& full = out.GetBuffer();
    // Stops one byte short of the full stream, the only length that is valid. The views point into
    // the buffer of out, which must stay alive and unchanged during the loop.
    for (size_t n = 0; n < full.size(); ++n) {
        CArchive in(std::string_view(full).substr(0, n));
        EXPECT_THROW(in.ReadObjectOf<CLabel>(), CArchiveException) << n;
    }
}

}  // namespace
