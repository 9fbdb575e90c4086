// The one open document: securities in the order they were added, user categories
// and their member lists, the portfolio list, transactions in date order, column
// profiles, export formats, the password field, the last export file name and the
// update queue. Every change is announced to the observers with a view hint
// (doc_observer.h).
//
// The class is spread over several files along the design's seams:
//   ledgerwick_doc.cpp     securities, categories, symbol lists, emptying, closing
//   doc_transactions.cpp   the transaction journal and the conversion of old lots
//   doc_file.cpp           the document file (reading, writing, open-time steps)
//   doc_profiles.cpp       column profiles
//   doc_export_formats.cpp export formats and the history line format
//   doc_history.cpp        history files
// The quote requests (active and finished clients) live behind IQuoteRequests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/category.h"
#include "document/column_profile.h"
#include "document/credentials_prompt.h"
#include "document/doc_observer.h"
#include "document/export_format.h"
#include "document/frame.h"
#include "document/quote_requests.h"
#include "document/stock_info.h"
#include "document/transaction.h"

class CArchive;
class CPageLines;
class CQuoteRequest;
class CRequestScheduler;
class CServerInfo;

// One entry of a category chooser (combo box, list box or menu): text and item data.
struct CCategoryChoice {
    std::string name;
    int id = 0;
};

// First command id of the category menu: "All Symbols" is base + 1, "Portfolio"
// base + 2, a user category base + its id.
inline constexpr int kCategoryMenuBase = 33100;

using StockList = std::vector<CStockInfo*>;

class CLedgerwickDoc {
public:
    explicit CLedgerwickDoc(IFrame& frame);
    ~CLedgerwickDoc();
    CLedgerwickDoc(const CLedgerwickDoc&) = delete;
    CLedgerwickDoc& operator=(const CLedgerwickDoc&) = delete;

    IFrame& GetFrame() const { return m_frame; }

    // ---- Views, modified flag, path ------------------------------------------------
    void AddObserver(IDocObserver* observer);
    void RemoveObserver(IDocObserver* observer);
    // Tells every observer but `sender`.
    void UpdateAllViews(IDocObserver* sender, uint32_t hint, CHintObject object = {});
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    bool IsModified() const { return m_bModified; }
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path) { m_strPathName = path; }
    // The file name of the path, or "Untitled".
    std::string GetTitle() const;

    // ---- Securities ----------------------------------------------------------------
    int GetSymbolCount() const { return static_cast<int>(m_securities.size()); }
    CStockInfo* GetSymbol(int index) const;
    int IndexOfSymbol(const CStockInfo* stock) const;
    // Index of the first security whose symbol equals `symbol` exactly; -1 when none.
    int FindSymbol(const std::string& symbol) const;
    // Index of the security of that symbol, appended when new (symbol taken as given).
    int AddSymbol(const std::string& symbol);
    int AddSymbolToCurrentCategory(const std::string& symbol);
    // False (and nothing changed) for null, a security with a request in progress or
    // one not in the document.
    bool DeleteSymbol(CStockInfo* stock, bool deleteFiles);
    // False when null, when the symbol is already exactly that text, when another
    // security has the new symbol (after "forceupper") or a request is in progress.
    bool RenameSymbol(CStockInfo* stock, const std::string& symbol);
    void DeleteAllSymbols();
    void ClearCashPurchaseRecords();
    int GetCashSymbols(StockList& out) const;
    // Appends a security read from a file as it is (no search for its symbol, not
    // marked modified); returns it.
    CStockInfo* AppendSymbol(std::unique_ptr<CStockInfo> stock);

    // ---- Categories ----------------------------------------------------------------
    int GetCurrentCategory() const { return m_nCurrentCategory; }
    void SetCurrentCategory(int id) { m_nCurrentCategory = id; }
    int FindCategory(const std::string& name) const;
    int GetFreeCategoryId() const;
    int AddCategory(const std::string& name);
    CCategory* GetCategory(int id) const;
    void DeleteCategory(int id);
    void DeleteAllCategories();
    // Puts a category read from a file under its id; false (and nothing stored) for an
    // id outside 100-199 or one already used.
    bool InsertCategory(int id, std::unique_ptr<CCategory> category);
    bool AddSymbolToCategory(CStockInfo* stock, int id);
    // 1: every security; 2: the portfolio list; 100-199: the members or null.
    StockList* GetCategorySymbols(int id);
    const StockList* GetCategorySymbols(int id) const;
    int GetCategorySymbolCount(int id) const;
    void RebuildPortfolio();
    void RebuildCategoryMembers();
    // User categories in the order they are listed, searched and stored.
    const std::map<uint16_t, std::unique_ptr<CCategory>>& GetCategories() const {
        return m_categories;
    }
    // "All Symbols", "Portfolio" and every user category, for the category choosers.
    std::vector<CCategoryChoice> GetCategoryChoices() const;
    // Which choice a refilled chooser selects: the first whose name begins with the
    // previously selected text (case ignored), else the first.
    static int FindCategoryChoice(const std::vector<CCategoryChoice>& choices,
                                  const std::string& previous);

    // ---- Plain symbol lists --------------------------------------------------------
    static bool IsSymbolLine(const std::string& line);
    // False when the file cannot be opened.
    bool ImportSymbolList(const std::string& path);

    // ---- Lifecycle -----------------------------------------------------------------
    void DeleteContents();
    // Asked before the document is closed or replaced; false abandons the close.
    bool SaveModified();
    // Creates a new, empty document (the framework's "New").
    void OnNewDocument();

    // ---- Transactions (doc_transactions.cpp) ---------------------------------------
    int GetTransactionCount() const { return static_cast<int>(m_transactions.size()); }
    void AddTransaction(std::unique_ptr<CTransaction> transaction);
    CTransaction* GetTransaction(int index) const;
    int IndexOfTransaction(const CTransaction* transaction) const;
    int FindTransactionOnDay(const std::string& symbol, int32_t kind, int64_t time) const;
    CTransaction* FindTransactionAt(const std::string& symbol, int32_t kind,
                                    const CPurchaseRecord& lot) const;
    bool RemoveTransaction(CTransaction* transaction);
    void DeleteAllTransactions();
    void ConvertPurchaseRecords();
    // A fresh entry time for a new lot or transaction: the tick time, or one second
    // after the last one given out when that is not later, so no two share one. Never
    // a time the stored 32-bit field cannot hold (0xFFFFFFFF means none): past it, the
    // free time nearest the tick.
    int64_t NewEntryTime();
    // Makes later entry times come after `entry` (used for entry times read or added).
    void NoteEntryTime(int64_t entry);
    // Gives a transaction of the journal a new date and moves it to keep date order
    // (after the others of that day). Nothing for a transaction not in the journal.
    // (portfolio_journal.cpp)
    void SetTransactionDate(CTransaction* transaction, int64_t date);

    // ---- Document file (doc_file.cpp, doc_password.cpp) ----------------------------
    // Writes the document to `path`; true only when the file was written. Clears the
    // modified flag on success.
    bool OnSaveDocument(const std::string& path);
    // Empties the document and reads the file, then runs the open-time steps (old
    // versions converted, the password asked for). On any failure the user is told
    // once and the document is left empty; false then.
    bool OnOpenDocument(const std::string& path);
    // Writes or reads the document record (throws CArchiveException on bad input).
    void Serialize(CArchive& ar);
    // The document version of the file last read.
    int GetFileVersion() const { return m_nFileVersion; }
    // "Set Password": stores the hashed form of the credentials (Base64 of user name,
    // colon and password); empty credentials remove the password. False when the hash
    // cannot be made (nothing changed then).
    bool SetPasswordCredentials(const std::string& credentials);
    // Whether an answer of the authentication prompt matches the password field: the
    // hashed form, or the credentials text that older files hold.
    bool MatchesPassword(const CCredentialsRequest& answer) const;

    // ---- Column profiles (doc_profiles.cpp) ----------------------------------------
    void DeleteAllProfiles();
    CColumnProfile* GetCurrentProfile() const { return m_pCurrentProfile; }
    // Appends a new profile with the name (none for null); modified when the document
    // holds securities.
    CColumnProfile* AddProfile(const char* name);
    CColumnProfile* FindProfile(const std::string& name) const;
    void RemoveProfile(CColumnProfile* profile);
    int GetProfileCount() const { return static_cast<int>(m_profiles.size()); }
    CColumnProfile* GetProfile(int index) const;
    void SetCurrentProfile(CColumnProfile* profile) { m_pCurrentProfile = profile; }
    // Merges the security list's default columns into the profile.
    static void InitProfile(CColumnProfile* profile);

    // ---- Export formats (doc_export_formats.cpp, doc_export.cpp, doc_import.cpp) ---
    // Appends the seven built-in formats and sets up the history line format.
    void InitExportFormats();
    void DeleteExportFormats();
    int GetExportFormatCount() const { return static_cast<int>(m_exportFormats.size()); }
    CExportFormat* GetExportFormat(int index) const;
    CExportFormat* FindExportFormat(const std::string& name) const;
    CExportFormat* NewExportFormat();
    const CExportFormat& GetHistoryFormat() const { return m_historyFormat; }
    // One line of the security in the format's columns, ended by CR LF, with the
    // export line's number settings. Quoted formats double the quotes inside a field;
    // comma and TAB lines quote a field holding the separator, a quote or a line end.
    std::string MakeRecordLine(const CStockInfo& stock, const CExportFormat& format) const;
    // Writes the securities (all of the document for null) in the format; false, and
    // the status text 531-style message to the caller, when the file cannot be written.
    bool ExportSymbols(const std::string& path, const StockList* stocks,
                       const CExportFormat& format, std::string* error = nullptr);
    // Stores one line's fields into the work security; the number of fields used.
    static int ParseRecordLine(std::string_view line, CStockInfo& work,
                               const CExportFormat& format);
    // False when the file cannot be opened.
    bool ImportSymbols(const std::string& path, const CExportFormat& format);
    bool ImportHistory(const std::string& path, const CExportFormat& format);

    // ---- History files (doc_history.cpp) -------------------------------------------
    // At market close (and on exit when asked): today's end-of-day line of every
    // security logged for it, replacing a line of the same day.
    void WriteEndOfDayHistory();
    // For a quote just stored: one intraday line while the market is open.
    void AppendIntradayHistory(CStockInfo& stock);
    // Writes one line per record in the format (the history format for null): the
    // file replaced atomically with `rewrite`, else appended to. False on failure.
    bool WriteHistoryFile(const std::string& path, const HistoryList& records,
                          const CExportFormat* format, bool rewrite);
    // Appends the records of a history file; false when it cannot be read.
    bool ReadHistoryFile(const std::string& path, HistoryList& records, std::string_view delimiters,
                         bool onePerDay) const;
    // Merges downloaded daily lines (double-quoted fields in the columns' order) into
    // the security's end-of-day file; days already there are kept. False when the file
    // could not be read or written.
    bool MergeDownloadedHistory(CStockInfo& stock, std::string_view text,
                                const std::vector<uint32_t>& columns);
    // The daily purge of the intraday directory (regular "*.txt" files only).
    void PurgeIntradayHistory();
    // The two history directories, absolute and ending with "/"; "" when unset.
    std::string GetIntradayDirectory() const;
    std::string GetEndOfDayDirectory() const;

    // ---- Quote requests ------------------------------------------------------------
    // The scheduler's lists of active and finished requests; the document owns them.
    // The program gives it a CRequestScheduler through SetScheduler; document tests
    // give a plain IQuoteRequests here.
    void SetQuoteRequests(std::unique_ptr<IQuoteRequests> requests);
    IQuoteRequests* GetQuoteRequests() const { return m_requests.get(); }
    // Finishes the active requests of `server` (of every server when null).
    void CancelRequests(const CServerInfo* server = nullptr);
    // Deletes the finished requests at least `minAgeSeconds` old.
    void PurgeFinishedRequests(int minAgeSeconds);
    StockList& GetUpdateQueue() { return m_queue; }

    // ---- Quote page parsing (src/quotes/doc_parse.cpp, keyword_rules.cpp) ----------
    // Reads every security of an answered request from its answer lines.
    void ParseResponse(const CQuoteRequest& request, const CPageLines& lines);
    // Every field but the price, from `startLine` on.
    void ParseSymbolFields(CStockInfo& stock, const CServerInfo& server, const CPageLines& lines,
                           int startLine);
    void SetLastPrice(CStockInfo& stock, double price);
    void OnSymbolUpdated(CStockInfo& stock);
    // Whether the security is in alert; raises or lowers the pending alerts on a change.
    bool CheckAlert(CStockInfo& stock);
    // The first line from `startLine` (0 when negative) holding `text`; `pos` is just
    // behind it. -1 when none, and for an empty text.
    static int FindLine(const CPageLines& lines, int startLine, std::string_view text, size_t& pos,
                        bool caseSensitive = true);
    // Whether the line `offset` away from `startLine` holds `text`; false for an empty
    // text or a move past either end.
    static bool LineContains(const CPageLines& lines, int startLine, std::string_view text,
                             int offset, bool caseSensitive);
    static bool SkipToNumber(std::string_view text, size_t& pos, bool negativeAllowed);
    static bool SkipToWord(std::string_view text, size_t& pos, bool includeSign);
    static void SkipBackBlanks(std::string_view text, size_t& pos);
    // Reads a word of letters, digits and " -.*$()" (plus `extra`, or only `extra`
    // besides letters and digits with `replace`), trimmed.
    static bool ExtractToken(std::string_view text, size_t& pos, std::string& out,
                             std::string_view extra = {}, bool replace = false);

    // ---- Request scheduling (quotes/doc_requests.cpp) --------------------------------
    // Installs the scheduler of the quote requests; it becomes the IQuoteRequests.
    void SetScheduler(std::unique_ptr<CRequestScheduler> scheduler);
    CRequestScheduler* GetScheduler() const { return m_pScheduler; }
    // Each does nothing (false, null) without a scheduler.
    bool QueueSymbol(CStockInfo* stock);
    void QueueSymbols(const StockList& stocks);
    void QueueAllSymbols();
    void QueueDueSymbols();
    bool StartNextRequest();
    void TimeOutRequests(int seconds);
    CStockInfo* FindNextDueSymbol(int64_t& seconds);
    void ResetUnknownSymbols();
    // Stop and the idle hang-up: every request cancelled, the queue emptied.
    void StopAllRequests();

    // ---- Stored members (the document file reads and writes them) ------------------
    int32_t m_nReserved = 0;
    std::string m_strPassword;    // the stored password field; empty = none
    std::string m_strLastExport;  // file name of the last export

private:
    void RemoveFromLists(CStockInfo* stock);
    // Deletes the security's intraday and end-of-day history files; errors ignored.
    void DeleteHistoryFiles(const CStockInfo& stock) const;
    const CSettings& Settings() const { return m_frame.GetSettings(); }

    IFrame& m_frame;
    std::vector<IDocObserver*> m_observers;
    bool m_bModified = false;
    std::string m_strPathName;

    int32_t m_nCurrentCategory = kCategoryAll;

    // Securities: m_securities is the document order; m_stockPool owns them.
    StockList m_securities;
    std::vector<std::unique_ptr<CStockInfo>> m_stockPool;
    StockList m_portfolio;  // Cash securities and those holding shares; not owned
    std::map<uint16_t, std::unique_ptr<CCategory>> m_categories;
    std::map<uint16_t, StockList> m_categoryMembers;

    std::vector<std::unique_ptr<CTransaction>> m_transactions;  // in date order
    int64_t m_tLastEntry = 0;
    // Entry times handed out below the last one, once the times after it no longer fit
    // the stored field.
    std::vector<int64_t> m_givenEntries;

    // Column profiles, and the one the security list shows (run time only, not owned).
    std::vector<std::unique_ptr<CColumnProfile>> m_profiles;
    CColumnProfile* m_pCurrentProfile = nullptr;

    // Document file: the version last read, for the open-time steps.
    int m_nFileVersion = 0;
    void ReadDocument(CArchive& ar);
    void WriteDocument(CArchive& ar);
    void RunOpenSteps();
    bool ConfirmPassword();

    // History files: the end-of-day cache read from its file when it is empty; false
    // when the file exists but cannot be read (it must then not be rewritten).
    bool LoadEndOfDayCache(CStockInfo& stock, const std::string& path) const;
    std::string MakeHistoryLines(const HistoryList& records, const CExportFormat& format) const;
    // Whether the purge's failure has been shown since the last purge that worked.
    bool m_bPurgeFailureShown = false;
    // True (and said once, until they differ again) when the two history directories
    // are one folder: the writers then log nothing.
    bool RefuseSharedHistoryFolder();
    bool m_bSharedFolderShown = false;

    // Export formats: the seven built-in ones and the history line format.
    std::vector<std::unique_ptr<CExportFormat>> m_exportFormats;
    CExportFormat m_historyFormat;

    // Quote requests: securities waiting for a quote (not owned), and the lists of
    // quote clients. Declared after the securities so it is destroyed first.
    StockList m_queue;
    std::unique_ptr<IQuoteRequests> m_requests;
    CRequestScheduler* m_pScheduler = nullptr;  // the same object as m_requests
};
