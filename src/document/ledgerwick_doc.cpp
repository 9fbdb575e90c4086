// The document's securities, categories, plain symbol lists, emptying and closing.
#include "document/ledgerwick_doc.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <system_error>
#include <utility>

#include "document/file_names.h"
#include "document/string_table.h"

namespace {

// SaveModified puts the document title and a question mark behind this, giving "Save changes to
// Untitled?" for a document without a path.
constexpr const char* kTextAskToSavePrefix = "Save changes to ";
constexpr const char* kTextUntitled = "Untitled";

// Upper-cases ASCII letters only: symbols are ASCII, and other bytes of the code page
// must pass unchanged.
std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Bytes outside A to Z come back unchanged, so FindCategoryChoice ignores case for ASCII letters
// and compares every other byte exactly.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Compares addresses, not symbols, and keeps the order of the rest. A security that is not in the
// list changes nothing, and the security itself is not freed, because m_stockPool owns it.
void EraseStock(StockList& list, const CStockInfo* stock) {
    list.erase(std::remove(list.begin(), list.end(), stock), list.end());
}

}  // namespace

// The frame is held by reference and supplies settings, directories and message boxes, so it must
// outlive the document.
CLedgerwickDoc::CLedgerwickDoc(IFrame& frame) : m_frame(frame) {}

CLedgerwickDoc::~CLedgerwickDoc() {
    DeleteExportFormats();
    // An age of 0 takes in every finished request. The request object itself goes next, while the
    // securities still exist.
    PurgeFinishedRequests(0);
    m_requests.reset();
}

// ---- Views, modified flag, path ---------------------------------------------------

void CLedgerwickDoc::AddObserver(IDocObserver* observer) {
    // A null observer or one already registered is ignored, so no observer is told twice about one
    // change.
    if (observer &&
        std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
        m_observers.push_back(observer);
    }
}

void CLedgerwickDoc::RemoveObserver(IDocObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                      m_observers.end());
}

void CLedgerwickDoc::UpdateAllViews(IDocObserver* sender, uint32_t hint, CHintObject object) {
    // A copy, so an observer may register or leave while it is told. The few
    // observers a document has are copied to the stack rather than the heap, since a
    // hint comes for every quote answer.
    constexpr size_t kOnStack = 16;
    std::array<IDocObserver*, kOnStack> stackCopy{};
    std::vector<IDocObserver*> heapCopy;
    std::span<IDocObserver* const> observers;
    // With 16 observers the stack array is exactly full; a 17th moves the copy to the heap. An
    // observer that leaves during the round is still called if its turn has not come, so it must
    // stay alive until the round ends. One that registers meanwhile hears from the next hint on.
    if (m_observers.size() <= kOnStack) {
        std::copy(m_observers.begin(), m_observers.end(), stackCopy.begin());
        observers = std::span<IDocObserver* const>(stackCopy.data(), m_observers.size());
    } else {
        heapCopy = m_observers;
        observers = heapCopy;
    }
    for (IDocObserver* o : observers) {
        if (o != sender)
            o->OnUpdate(sender, hint, object);
    }
}

std::string CLedgerwickDoc::GetTitle() const {
    if (m_strPathName.empty())
        return kTextUntitled;
    // "/data/books.lw" gives "books.lw"; a path without a slash is its own title.
    const auto slash = m_strPathName.find_last_of('/');
    return slash == std::string::npos ? m_strPathName : m_strPathName.substr(slash + 1);
}

// ---- Securities -------------------------------------------------------------------

CStockInfo* CLedgerwickDoc::GetSymbol(int index) const {
    if (index < 0 || index >= GetSymbolCount())
        return nullptr;
    return m_securities[static_cast<size_t>(index)];
}

// Searches by address, so a null or foreign pointer gives -1, which DeleteSymbol uses to refuse
// securities that are not in this document.
int CLedgerwickDoc::IndexOfSymbol(const CStockInfo* stock) const {
    const auto it = std::find(m_securities.begin(), m_securities.end(), stock);
    return it == m_securities.end() ? -1 : static_cast<int>(it - m_securities.begin());
}

int CLedgerwickDoc::FindSymbol(const std::string& symbol) const {
    for (size_t i = 0; i < m_securities.size(); ++i) {
        if (m_securities[i]->m_strSymbol == symbol)
            return static_cast<int>(i);
    }
    return -1;
}

CStockInfo* CLedgerwickDoc::AppendSymbol(std::unique_ptr<CStockInfo> stock) {
    CStockInfo* p = stock.get();
    if (!p)
        return nullptr;
    // The pool takes ownership and m_securities gets the plain pointer, which stays good when
    // either vector grows because the security has its own allocation.
    m_stockPool.push_back(std::move(stock));
    m_securities.push_back(p);
    return p;
}

int CLedgerwickDoc::AddSymbol(const std::string& symbol) {
    const int found = FindSymbol(symbol);
    if (found >= 0)
        return found;
    auto stock = std::make_unique<CStockInfo>();
    stock->Reset(symbol);
    AppendSymbol(std::move(stock));
    SetModifiedFlag();
    // AppendSymbol puts the new security at the end, so the last index is its index.
    return GetSymbolCount() - 1;
}

int CLedgerwickDoc::AddSymbolToCurrentCategory(const std::string& symbol) {
    const int index = AddSymbol(symbol);
    // A symbol the document already had joins the current category too. When "All Symbols" or the
    // portfolio is current there is no member list to add to, and the security just stays in the
    // document.
    if (m_nCurrentCategory >= kFirstUserCategory) {
        AddSymbolToCategory(GetSymbol(index), m_nCurrentCategory);
    }
    return index;
}

void CLedgerwickDoc::RemoveFromLists(CStockInfo* stock) {
    EraseStock(m_queue, stock);
    EraseStock(m_portfolio, stock);
    for (auto& [id, members] : m_categoryMembers)
        EraseStock(members, stock);
}

bool CLedgerwickDoc::DeleteSymbol(CStockInfo* stock, bool deleteFiles) {
    if (!stock || stock->m_bRequestInProgress)
        return false;
    // The lookup comes before any change, so a refused deletion leaves the lists, files and
    // observers alone.
    const int index = IndexOfSymbol(stock);
    if (index < 0)
        return false;

    EraseStock(m_queue, stock);
    if (deleteFiles)
        DeleteHistoryFiles(*stock);
    // Observers are told while the security is still alive and still at its index, so they can
    // look it up. They must not reorder or delete securities while handling this hint, since
    // `index` is used again afterwards.
    UpdateAllViews(nullptr, kHintRemove, stock);
    RemoveFromLists(stock);
    m_securities.erase(m_securities.begin() + index);
    const auto owned = std::find_if(m_stockPool.begin(), m_stockPool.end(),
                                    [stock](const auto& p) { return p.get() == stock; });
    if (owned != m_stockPool.end()) {
        // The order of the pool carries no meaning, so the entry is swapped to the back and
        // popped, which frees the security. The document order in m_securities is kept by the
        // erase above, and after this point `stock` must not be used.
        std::swap(*owned, m_stockPool.back());
        m_stockPool.pop_back();
    }
    SetModifiedFlag();
    return true;
}

void CLedgerwickDoc::DeleteHistoryFiles(const CStockInfo& stock) const {
    const CSettings& s = Settings();
    const auto remove = [this](const std::string& dir, const std::string& name) {
        // The same sanitised name the history writers use, so the file that goes is
        // the one they wrote, and a name from a document never reaches another
        // directory.
        if (name.empty() || dir.empty())
            return;
        // The overload with an error code does not throw for a file system error; a file that was
        // never written is simply not there to remove.
        std::error_code ignored;
        std::filesystem::remove(
            std::filesystem::path(m_frame.GetDirectoryPath(dir)) / SanitizeFileName(name), ignored);
    };
    remove(s.m_strAutoExportDirDaily, stock.m_strIntradayFile);
    remove(s.m_strAutoExportDirEndDay, stock.m_strEndOfDayFile);
}

bool CLedgerwickDoc::RenameSymbol(CStockInfo* stock, const std::string& symbol) {
    if (!stock || stock->m_bRequestInProgress)
        return false;
    const std::string newSymbol = Settings().m_nForceUpper ? UpperAscii(symbol) : symbol;
    // Compared both as typed and after upper-casing: with upper-casing on, "abc" for a security
    // named "ABC" is no change, and neither is "abc" for one still stored as "abc".
    if (stock->m_strSymbol == symbol || stock->m_strSymbol == newSymbol)
        return false;
    // FindSymbol returns just the first match, so a second security with the same symbol could no
    // longer be found by name.
    for (const CStockInfo* other : m_securities) {
        if (other != stock && other->m_strSymbol == newSymbol)
            return false;
    }
    stock->m_strSymbol = newSymbol;
    // The name belonged to the old symbol, hence a hint that covers both columns.
    stock->m_strName.clear();
    UpdateAllViews(nullptr, kHintSymbolAndName, stock);
    SetModifiedFlag();
    return true;
}

// The lists of plain pointers are emptied before the pool frees the securities they point to. User
// categories keep their entries with empty member lists. Neither the modified flag nor the
// observers are touched here.
void CLedgerwickDoc::DeleteAllSymbols() {
    m_queue.clear();
    m_portfolio.clear();
    for (auto& [id, members] : m_categoryMembers)
        members.clear();
    m_securities.clear();
    m_stockPool.clear();
}

void CLedgerwickDoc::ClearCashPurchaseRecords() {
    for (CStockInfo* stock : m_securities) {
        if (stock->GetType() == kTypeCash)
            stock->DeleteAllPurchaseRecords();
    }
}

// Appends to `out` without clearing it, so the result counts the securities added by this call,
// not the size of the list.
int CLedgerwickDoc::GetCashSymbols(StockList& out) const {
    int count = 0;
    for (CStockInfo* stock : m_securities) {
        if (stock->GetType() == kTypeCash) {
            out.push_back(stock);
            ++count;
        }
    }
    return count;
}

// ---- Categories -------------------------------------------------------------------

int CLedgerwickDoc::FindCategory(const std::string& name) const {
    for (const auto& [id, category] : m_categories) {
        if (category->m_strName == name)
            return id;
    }
    return 0;
}

// Takes the lowest gap: with 100, 101 and 103 in use the result is 102, so the id of a deleted
// category is given out again. When the whole range is taken the result is 0.
int CLedgerwickDoc::GetFreeCategoryId() const {
    for (int id = kFirstUserCategory; id <= kLastUserCategory; ++id) {
        if (!m_categories.count(static_cast<uint16_t>(id)))
            return id;
    }
    return 0;
}

int CLedgerwickDoc::AddCategory(const std::string& name) {
    // A name already in use returns its existing id and leaves the modified flag alone; 0 means
    // that no id was free.
    const int existing = FindCategory(name);
    if (existing)
        return existing;
    const int id = GetFreeCategoryId();
    if (!id)
        return 0;
    m_categories[static_cast<uint16_t>(id)] = std::make_unique<CCategory>(name);
    SetModifiedFlag();
    return id;
}

bool CLedgerwickDoc::InsertCategory(int id, std::unique_ptr<CCategory> category) {
    // A refused category is destroyed on return, since ownership passed in with the argument.
    if (!category || !IsUserCategoryId(id) || m_categories.count(static_cast<uint16_t>(id))) {
        return false;
    }
    m_categories[static_cast<uint16_t>(id)] = std::move(category);
    return true;
}

CCategory* CLedgerwickDoc::GetCategory(int id) const {
    // The range check must come before the cast to 16 bits: 65636 would otherwise wrap to 100 and
    // find a category that was not asked for.
    if (!IsUserCategoryId(id))
        return nullptr;
    const auto it = m_categories.find(static_cast<uint16_t>(id));
    return it == m_categories.end() ? nullptr : it->second.get();
}

void CLedgerwickDoc::DeleteCategory(int id) {
    if (!GetCategory(id))
        return;
    const auto key = static_cast<uint16_t>(id);
    m_categories.erase(key);
    const auto members = m_categoryMembers.find(key);
    if (members != m_categoryMembers.end()) {
        // The id is also taken out of each member's own list. GetFreeCategoryId may hand the same
        // id to a new category, and RebuildCategoryMembers would then put these securities into
        // it.
        for (CStockInfo* stock : members->second)
            stock->RemoveCategory(id);
        m_categoryMembers.erase(members);
    }
    SetModifiedFlag();
}

// Leaves the id lists inside the securities as they are; DeleteContents calls this after the
// securities are gone.
void CLedgerwickDoc::DeleteAllCategories() {
    m_categories.clear();
    m_categoryMembers.clear();
}

bool CLedgerwickDoc::AddSymbolToCategory(CStockInfo* stock, int id) {
    // Only user categories have member lists; the built-in ones are computed.
    if (!stock || !IsUserCategoryId(id))
        return false;
    // Membership is kept twice, in this list and in the security's own ids, and both must change
    // together. The lookup creates the list when the category gets its first member.
    StockList& members = m_categoryMembers[static_cast<uint16_t>(id)];
    if (std::find(members.begin(), members.end(), stock) != members.end())
        return false;
    members.push_back(stock);
    stock->AddCategory(id);
    return true;
}

// The result points at the document's own list, so it shows later changes. Null means an unknown
// id or a user category that has no list yet. DeleteCategory and RebuildCategoryMembers destroy
// member lists, so a pointer to one must not be kept across them.
const StockList* CLedgerwickDoc::GetCategorySymbols(int id) const {
    if (id == kCategoryAll)
        return &m_securities;
    if (id == kCategoryPortfolio)
        return &m_portfolio;
    if (!IsUserCategoryId(id))
        return nullptr;
    const auto it = m_categoryMembers.find(static_cast<uint16_t>(id));
    return it == m_categoryMembers.end() ? nullptr : &it->second;
}

StockList* CLedgerwickDoc::GetCategorySymbols(int id) {
    // as_const selects the const overload; without it this function would call itself without end.
    // Casting the const away is sound because this object is not const here.
    return const_cast<StockList*>(std::as_const(*this).GetCategorySymbols(id));
}

int CLedgerwickDoc::GetCategorySymbolCount(int id) const {
    const StockList* list = GetCategorySymbols(id);
    return list ? static_cast<int>(list->size()) : 0;
}

void CLedgerwickDoc::RebuildPortfolio() {
    m_portfolio.clear();
    for (CStockInfo* stock : m_securities) {
        // Cash is listed whatever its share count, and a total below zero counts as a holding too.
        // The list is built in document order and does not follow later share changes until it is
        // rebuilt.
        if (stock->GetType() == kTypeCash || stock->GetTotalShares() != 0) {
            m_portfolio.push_back(stock);
        }
    }
}

void CLedgerwickDoc::RebuildCategoryMembers() {
    m_categoryMembers.clear();
    for (CStockInfo* stock : m_securities) {
        // Each security comes once, so it is new to every member list unless its own
        // list names a category twice: that is checked on its few ids rather than by
        // searching the growing member lists.
        const std::vector<uint16_t>& ids = stock->m_categories;
        for (size_t i = 0; i < ids.size(); ++i) {
            const uint16_t id = ids[i];
            // Keeps an id only where it first occurs: for ids 100, 105, 100 the search at the
            // third entry stops at an earlier position, so the security joins category 100 once.
            if (IsUserCategoryId(id) &&
                std::find(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(i), id) ==
                    ids.begin() + static_cast<std::ptrdiff_t>(i))
                m_categoryMembers[id].push_back(stock);
        }
    }
}

std::vector<CCategoryChoice> CLedgerwickDoc::GetCategoryChoices() const {
    std::vector<CCategoryChoice> choices;
    choices.push_back({kCategoryAllName, kCategoryAll});
    choices.push_back({kCategoryPortfolioName, kCategoryPortfolio});
    for (const auto& [id, category] : m_categories)
        choices.push_back({category->m_strName, id});
    return choices;
}

int CLedgerwickDoc::FindCategoryChoice(const std::vector<CCategoryChoice>& choices,
                                       const std::string& previous) {
    const auto sameChars = [](char a, char b) { return LowerAscii(a) == LowerAscii(b); };
    // The name itself first, so "Tech" is not lost to a "Technology" listed before it;
    // then the first name that begins with it.
    for (size_t i = 0; i < choices.size(); ++i) {
        const std::string& name = choices[i].name;
        // Both ranges are given in full, so names of different length do not match here.
        if (std::equal(previous.begin(), previous.end(), name.begin(), name.end(), sameChars))
            return static_cast<int>(i);
    }
    for (size_t i = 0; i < choices.size(); ++i) {
        const std::string& name = choices[i].name;
        // The length test guards the comparison below, which reads as many characters from the
        // name as `previous` has. An empty `previous` matches the first choice.
        if (name.size() >= previous.size() &&
            std::equal(previous.begin(), previous.end(), name.begin(), sameChars)) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// ---- Plain symbol lists -----------------------------------------------------------

bool CLedgerwickDoc::IsSymbolLine(const std::string& line) {
    if (line.empty())
        return false;
    if (IsAsciiLetter(line[0]))
        return true;
    return line.size() >= 2 && IsAsciiLetter(line[1]) &&
           std::string_view("$#/@.^").find(line[0]) != std::string_view::npos;
}

bool CLedgerwickDoc::ImportSymbolList(const std::string& path) {
    // Opened in binary, so a CR before the line feed stays on the line on every platform; it is
    // one of the characters that end the symbol below.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    int added = 0;
    int duplicates = 0;
    std::string line;
    while (std::getline(file, line)) {
        if (!IsSymbolLine(line))
            continue;
        // "ABC,Some name" gives "ABC"; a line without any of these characters is taken whole.
        std::string symbol = line.substr(0, line.find_first_of(" \r\n\t,"));
        symbol.erase(0, std::min(symbol.find_first_not_of(' '), symbol.size()));
        if (symbol.empty())
            continue;
        // Asked before the symbol is added, because the index returned below does not tell a new
        // security from a known one. A duplicate still joins the current category.
        if (FindSymbol(symbol) < 0) {
            ++added;
        } else {
            ++duplicates;
        }
        const int index = AddSymbolToCurrentCategory(symbol);
        UpdateAllViews(nullptr, kHintRow, GetSymbol(index));
    }
    m_frame.SetStatusText(FormatStringId(IDS_SYMBOLS_ADDED, {added, duplicates}));
    return true;
}

// ---- Lifecycle --------------------------------------------------------------------

void CLedgerwickDoc::DeleteContents() {
    m_frame.RemoveAllTickerItems();
    CancelRequests(nullptr);
    PurgeFinishedRequests(3);
    // Finished requests younger than three seconds survive the purge above, so the request object
    // must drop its references to the securities about to be freed.
    if (m_requests)
        m_requests->ForgetSecurities();
    m_queue.clear();
    m_strLastExport.clear();
    m_strPassword.clear();
    DeleteAllSymbols();
    DeleteAllTransactions();
    DeleteAllCategories();
    m_nCurrentCategory = kCategoryAll;
    DeleteAllProfiles();
    DeleteExportFormats();
    // InitExportFormats appends, so the old formats have to be gone first or the built-in ones
    // would be listed twice.
    InitExportFormats();
    m_nReserved = 0;
}

void CLedgerwickDoc::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    // Cleared after the emptying, so nothing done there leaves the new document marked as changed;
    // the views are told last and see the finished state.
    SetModifiedFlag(false);
    UpdateAllViews(nullptr, kHintRebuildAll);
}

bool CLedgerwickDoc::SaveModified() {
    const CSettings& s = Settings();
    // Asked even when the document itself is unmodified, since the history files are separate from
    // it. Yes and No both go on to the checks below.
    if (s.m_nAutoExport && s.m_nSaveOnExitEndOfDay && !m_securities.empty()) {
        const int answer =
            m_frame.MessageBox(LoadStringId(IDS_SAVE_END_OF_DAY), kMbYesNoCancel | kMbIconQuestion);
        if (answer == kIdCancel)
            return false;
        if (answer == kIdYes)
            WriteEndOfDayHistory();
    }
    if (!IsModified())
        return true;
    // Saves without a question when that setting is on, but only with a path to write to. A failed
    // save returns false and so abandons the close.
    if (s.m_nSaveOnExit && !m_securities.empty() && !m_strPathName.empty()) {
        return OnSaveDocument(m_strPathName);
    }

    // The usual question before changes are lost.
    const std::string title = GetTitle();
    const std::string question = std::string(kTextAskToSavePrefix) + title + "?";
    const int answer = m_frame.MessageBox(question, kMbYesNoCancel | kMbIconWarning);
    if (answer == kIdCancel)
        return false;
    // The modified flag stays set: the changes are given up by the caller's closing or replacing
    // the document, not here.
    if (answer == kIdNo)
        return true;
    std::string path = m_strPathName;
    if (path.empty())
        path = m_frame.AskSavePath(title);
    // No path from the save dialog abandons the close, just as Cancel does.
    if (path.empty())
        return false;
    if (!OnSaveDocument(path))
        return false;
    // Taken over only after a successful write, so a failed save leaves the document with its
    // former path.
    m_strPathName = path;
    return true;
}

// ---- Quote requests ---------------------------------------------------------------

void CLedgerwickDoc::SetQuoteRequests(std::unique_ptr<IQuoteRequests> requests) {
    // Whatever carried the requests before goes, the scheduler view of it too.
    m_pScheduler = nullptr;
    m_requests = std::move(requests);
}

void CLedgerwickDoc::CancelRequests(const CServerInfo* server) {
    // Without a request object there is nothing to cancel, so this may be called before one is
    // installed.
    if (m_requests)
        m_requests->CancelRequests(server);
}

void CLedgerwickDoc::PurgeFinishedRequests(int minAgeSeconds) {
    if (m_requests)
        m_requests->PurgeFinishedRequests(minAgeSeconds);
}
