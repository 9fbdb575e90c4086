// One column of a stored list layout: field id, visibility, caption, alignment and
// width. The security list's ids are the field ids; the transaction list's are its
// column numbers 1-9.
#pragma once

#include <cstdint>
#include <string>

#include "platform/archive.h"

class CColumnInfo : public CObject {
public:
    static const CRuntimeClass kClass;
    static std::unique_ptr<CObject> Create() { return std::make_unique<CColumnInfo>(); }
    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    void Serialize(CArchive& ar) override;

    void CopyFrom(const CColumnInfo& other) { *this = other; }

    int32_t m_nFieldId = 0;
    int32_t m_bVisible = 0;  // a 32-bit flag, kept as stored
    std::string m_strCaption;
    int32_t m_nFormat = 0;  // 0 left, 1 right
    int32_t m_nWidth = 0;   // pixels
    int32_t m_nReserved1 = 0;
    int32_t m_nReserved2 = -1;
};

enum : int32_t { kColumnLeft = 0, kColumnRight = 1 };
