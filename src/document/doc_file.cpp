// The document file: the document record of every version from 2 to 13 read (older
// ones converted when opened), version 13 written; the open-time steps; the atomic save.
#include <algorithm>
#include <set>

#include "document/archived_objects.h"
#include "document/history_file.h"
#include "document/ledgerwick_doc.h"
#include "document/stock_serialize.h"
#include "platform/archive.h"
#include "platform/file_io.h"

namespace {

constexpr int kDocVersion = 13;
constexpr int kMinDocVersion = 2;
// Far more than any document holds: a larger file is refused unread.
constexpr size_t kMaxDocumentBytes = size_t{256} << 20;

[[noreturn]] void Refuse(const std::string& what) {
    throw CArchiveException(CArchiveException::kBadValue, what);
}

void UpperAsciiInPlace(std::string& text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; });
}

}  // namespace

void CLedgerwickDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        WriteDocument(ar);
    } else {
        ReadDocument(ar);
    }
}

void CLedgerwickDoc::WriteDocument(CArchive& ar) {
    ar.WriteWord(kDocVersion);
    ar.WriteWord(kStockRecordVersion);
    ar.WriteInt(m_nReserved);
    ar.WriteDword(static_cast<uint32_t>(m_securities.size()));
    for (CStockInfo* stock : m_securities)
        SerializeStockInfo(ar, *stock, kStockRecordVersion);

    // Every stored object stays alive until the archive is done, so the archive's
    // table of written objects never sees an address twice.
    std::vector<std::unique_ptr<CArchivedCategory>> categories;
    ar.WriteCount(static_cast<uint32_t>(m_categories.size()));
    for (const auto& [id, category] : m_categories) {
        ar.WriteWord(id);
        categories.push_back(std::make_unique<CArchivedCategory>(category.get()));
        ar.WriteObject(categories.back().get());
    }
    ar.WriteString(m_strLastExport);
    ar.WriteString(m_strPassword);
    ar.WriteInt(m_nCurrentCategory);
    ar.WriteWord(0);
    ar.WriteObjectArray(m_profiles);
    ar.WriteWord(0);
    std::vector<std::unique_ptr<CArchivedTransaction>> transactions;
    transactions.reserve(m_transactions.size());
    for (const auto& t : m_transactions) {
        transactions.push_back(std::make_unique<CArchivedTransaction>(t.get()));
    }
    ar.WriteObjectArray(transactions);
}

void CLedgerwickDoc::ReadDocument(CArchive& ar) {
    const int v = ar.ReadWord();
    const int r = ar.ReadWord();
    if (v < kMinDocVersion || v > kDocVersion) {
        Refuse("its file version " + std::to_string(v) + " is not one this program reads (2 to " +
               std::to_string(kDocVersion) + ")");
    }
    if (r < kMinStockRecordVersion || r > kStockRecordVersion) {
        Refuse("its security record version " + std::to_string(r) +
               " is not one this program reads (1 to " + std::to_string(kStockRecordVersion) + ")");
    }
    m_nFileVersion = v;
    if (v == 2)
        ar.Skip(8);
    m_nReserved = ar.ReadInt();

    const uint32_t count = ar.ReadDword();
    ar.CheckCount(count, MinStockRecordSize(r));
    const bool forceUpper = Settings().m_nForceUpper != 0;
    for (uint32_t i = 0; i < count; ++i) {
        auto stock = std::make_unique<CStockInfo>();
        SerializeStockInfo(ar, *stock, r);
        if (forceUpper)
            UpperAsciiInPlace(stock->m_strSymbol);
        if (stock->m_strIntradayFile.empty() || stock->m_strEndOfDayFile.empty()) {
            // Both default to the same name: it is made once.
            const std::string name = DefaultHistoryFileName(*stock);
            if (stock->m_strIntradayFile.empty())
                stock->m_strIntradayFile = name;
            if (stock->m_strEndOfDayFile.empty())
                stock->m_strEndOfDayFile = name;
        }
        for (const auto& lot : stock->m_purchases)
            NoteEntryTime(lot->m_tEntry);
        AppendSymbol(std::move(stock));
    }

    if (v >= 4) {
        const uint32_t n = ar.ReadCount();
        ar.CheckCount(n, 4);
        for (uint32_t i = 0; i < n; ++i) {
            const uint16_t id = ar.ReadWord();
            auto wrapper = ar.ReadObjectOf<CArchivedCategory>();
            // Ids outside 100-199 and repeated ids are dropped.
            if (wrapper)
                InsertCategory(id, wrapper->Take());
        }
    }
    if (v >= 5)
        m_strLastExport = ar.ReadString();
    if (v >= 12)
        m_strPassword = ar.ReadString();
    if (v >= 6)
        m_nCurrentCategory = ar.ReadInt();
    if (v == 7 || v == 8)
        ar.ReadTime();
    if (v == 8 || v == 9) {
        ar.ReadObjectArray<CColumnProfile>();
        ar.ReadString();
    }
    if (v >= 13)
        ar.ReadWord();
    if (v >= 10) {
        // A view may have made a profile current since the contents were emptied;
        // the profiles read here replace it.
        m_pCurrentProfile = nullptr;
        m_profiles = ar.ReadObjectArray<CColumnProfile>();
    }
    if (v >= 12)
        ar.ReadWord();
    if (v >= 11) {
        // The file holds the journal in its order, which is kept as it is.
        auto read = ar.ReadObjectArray<CArchivedTransaction>();
        m_transactions.reserve(read.size());
        for (auto& wrapper : read) {
            m_transactions.push_back(wrapper->Take());
            NoteEntryTime(m_transactions.back()->m_tEntry);
        }
    }

    // A security keeps only the ids of categories that exist, each once.
    for (CStockInfo* stock : m_securities) {
        std::set<uint16_t> seen;
        std::erase_if(stock->m_categories, [&](uint16_t id) {
            return !IsUserCategoryId(id) || !m_categories.count(id) || !seen.insert(id).second;
        });
    }
    RebuildPortfolio();
    RebuildCategoryMembers();
}

void CLedgerwickDoc::RunOpenSteps() {
    const int v = m_nFileVersion;
    if (v < 10) {
        CColumnProfile* profile = AddProfile(
            CategoryDisplayName(m_nCurrentCategory, GetCategory(m_nCurrentCategory)).c_str());
        InitProfile(profile);
        SetCurrentProfile(profile);
    }
    if (v <= 10)
        ConvertPurchaseRecords();
    ClearCashPurchaseRecords();
}

bool CLedgerwickDoc::OnOpenDocument(const std::string& path) {
    std::string data, error;
    if (!ReadRegularFile(path, kMaxDocumentBytes, data, error)) {
        // The document shown so far stays as it is.
        m_frame.MessageBox("Can not open the document '" + path + "': " + error + ".",
                           kMbOk | kMbIconError);
        return false;
    }
    DeleteContents();
    // The old securities are gone: the views let go of them now, before anything (the
    // password prompt above all) gives them a chance to draw.
    UpdateAllViews(nullptr, kHintRebuildAll);
    m_nFileVersion = 0;
    try {
        CArchive ar(data);
        Serialize(ar);
    } catch (const CArchiveException& e) {
        DeleteContents();
        m_strPathName.clear();
        SetModifiedFlag(false);
        UpdateAllViews(nullptr, kHintRebuildAll);
        m_frame.MessageBox("Can not read the document '" + path + "': " + e.what() + ".",
                           kMbOk | kMbIconError);
        return false;
    }
    SetModifiedFlag(false);
    RunOpenSteps();
    if (m_nFileVersion >= 12 && !m_strPassword.empty() && !ConfirmPassword()) {
        DeleteContents();
        m_strPathName.clear();
        SetModifiedFlag(false);
        UpdateAllViews(nullptr, kHintRebuildAll);
        return false;
    }
    m_strPathName = path;
    UpdateAllViews(nullptr, kHintRebuildAll);
    return true;
}

bool CLedgerwickDoc::OnSaveDocument(const std::string& path) {
    CArchive ar;
    Serialize(ar);
    std::string error;
    if (!WriteFileAtomically(path, ar.GetBuffer(), error)) {
        m_frame.MessageBox("Can not save the document '" + path + "': " + error + ".",
                           kMbOk | kMbIconError);
        return false;
    }
    m_strPathName = path;
    SetModifiedFlag(false);
    return true;
}
