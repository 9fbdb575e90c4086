// The stored, class-tagged forms of a category and a transaction ("CCategory" and
// "CTransaction", schema 1). Each wraps the document's own object while it is written
// or read, so the archive's object table sees one entry per stored object.
#pragma once

#include <memory>

#include "document/category.h"
#include "document/transaction.h"
#include "platform/archive.h"

class CArchivedCategory : public CObject {
public:
    static const CRuntimeClass kClass;
    static std::unique_ptr<CObject> Create() { return std::make_unique<CArchivedCategory>(); }
    CArchivedCategory() : m_owned(std::make_unique<CCategory>()), m_pCategory(m_owned.get()) {}
    explicit CArchivedCategory(CCategory* category) : m_pCategory(category) {}
    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    void Serialize(CArchive& ar) override;
    // The category read; the wrapper gives it up.
    std::unique_ptr<CCategory> Take() { return std::move(m_owned); }

private:
    std::unique_ptr<CCategory> m_owned;
    CCategory* m_pCategory;
};

class CArchivedTransaction : public CObject {
public:
    static const CRuntimeClass kClass;
    static std::unique_ptr<CObject> Create() { return std::make_unique<CArchivedTransaction>(); }
    CArchivedTransaction()
        : m_owned(std::make_unique<CTransaction>()), m_pTransaction(m_owned.get()) {}
    explicit CArchivedTransaction(CTransaction* transaction) : m_pTransaction(transaction) {}
    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    void Serialize(CArchive& ar) override;
    std::unique_ptr<CTransaction> Take() { return std::move(m_owned); }

private:
    std::unique_ptr<CTransaction> m_owned;
    CTransaction* m_pTransaction;
};
