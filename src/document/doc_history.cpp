// History files of the document's securities: the intraday and end-of-day writers,
// reading and rewriting whole files, the merge of downloaded history and the daily
// purge of the intraday directory.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "document/history_file.h"
#include "document/import_line.h"
#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"
#include "document/string_table.h"
#include "platform/file_io.h"

namespace {

std::string CannotWrite(const std::string& path) {
    return FormatStringId(IDS_HISTORY_WRITE_FAILED, {path});
}

// Whether a security's quotes go to its intraday (or end-of-day) file.
bool IsLogged(const CSettings& s, const CStockInfo& stock, bool endOfDay) {
    if (!s.m_nAutoExport)
        return false;
    if (!stock.m_bHistoryOverride)
        return true;
    return endOfDay ? stock.m_bSaveEndOfDay : stock.m_bSaveIntraday;
}

// A directory path in one spelling, for comparing: absolute, "." and ".." resolved,
// symbolic links followed where the path exists, no trailing "/".
std::string Normal(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        p = std::filesystem::path(path).lexically_normal();
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// The first field of a history line (blanks and TABs before it skipped).
std::string_view FirstHistoryField(std::string_view line) {
    const size_t begin = line.find_first_not_of(kHistoryDelimiters);
    if (begin == std::string_view::npos)
        return {};
    const size_t end = line.find_first_of(std::string_view("\t \r\n"), begin);
    return line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

// The local midnight after the day that starts at `dayStart`.
int64_t NextDayOf(int64_t dayStart) {
    std::tm tm{};
    int64_t next = dayStart + 86400;
    if (ToLocalTm(dayStart, tm)) {
        tm.tm_mday += 1;
        tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
        MakeLocalTime(tm, next);
    }
    return next;
}

constexpr const char* kTextSharedFolder =
    "History is not logged: the intraday and end-of-day history directories are the same "
    "folder ('%s')";

bool IsMissing(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

}  // namespace

std::string CLedgerwickDoc::GetIntradayDirectory() const {
    return m_frame.GetDirectoryPath(Settings().m_strAutoExportDirDaily);
}

std::string CLedgerwickDoc::GetEndOfDayDirectory() const {
    return m_frame.GetDirectoryPath(Settings().m_strAutoExportDirEndDay);
}

std::string CLedgerwickDoc::MakeHistoryLines(const HistoryList& records,
                                             const CExportFormat& format) const {
    std::string text;
    CStockInfo work;
    for (const auto& record : records) {
        work.SetFromHistoryRecord(*record);
        text += MakeRecordLine(work, format);
    }
    return text;
}

bool CLedgerwickDoc::WriteHistoryFile(const std::string& path, const HistoryList& records,
                                      const CExportFormat* format, bool rewrite) {
    const std::string text = MakeHistoryLines(records, format ? *format : m_historyFormat);
    std::string error;
    return rewrite ? WriteFileAtomically(path, text, error) : AppendToFile(path, text, error);
}

bool CLedgerwickDoc::ReadHistoryFile(const std::string& path, HistoryList& records,
                                     std::string_view delimiters, bool onePerDay) const {
    return ReadHistoryFileText(path, records, delimiters, onePerDay, m_frame.GetTickTime());
}

bool CLedgerwickDoc::LoadEndOfDayCache(CStockInfo& stock, const std::string& path) const {
    if (!stock.m_endOfDay.empty())
        return true;
    if (ReadHistoryFile(path, stock.m_endOfDay, kHistoryDelimiters, true))
        return true;
    stock.m_endOfDay.clear();
    return IsMissing(path);
}

bool CLedgerwickDoc::RefuseSharedHistoryFolder() {
    const std::string intraday = GetIntradayDirectory();
    const std::string endOfDay = GetEndOfDayDirectory();
    // The daily purge empties the intraday folder: a shared one would take the
    // end-of-day files with it, and the two kinds of lines would mix in one file.
    const bool shared =
        !intraday.empty() && !endOfDay.empty() && Normal(intraday) == Normal(endOfDay);
    if (shared && !m_bSharedFolderShown)
        m_frame.SetStatusText(FormatStringText(kTextSharedFolder, {Normal(intraday)}));
    m_bSharedFolderShown = shared;
    return shared;
}

void CLedgerwickDoc::AppendIntradayHistory(CStockInfo& stock) {
    if (!IsLogged(Settings(), stock, false) || !m_frame.IsMarketOpen())
        return;
    if (RefuseSharedHistoryFolder())
        return;
    if (stock.m_strIntradayFile.empty())
        stock.m_strIntradayFile = DefaultHistoryFileName(stock);
    const std::string directory = GetIntradayDirectory();
    const std::string path = HistoryFilePath(directory, stock.m_strIntradayFile);
    const std::string line = stock.m_dPrice != 0 ? MakeRecordLine(stock, m_historyFormat) : "";
    std::string error;
    if (directory.empty() || !AppendToFile(path, line, error)) {
        m_frame.SetStatusText(CannotWrite(path));
        return;
    }
    if (!stock.m_intraday.empty()) {
        CStockInfo::InsertHistoryRecord(stock.m_intraday, stock.MakeHistoryRecord());
    }
}

void CLedgerwickDoc::WriteEndOfDayHistory() {
    const CSettings& s = Settings();
    if (!s.m_nAutoExport || RefuseSharedHistoryFolder())
        return;
    const std::string directory = GetEndOfDayDirectory();
    // Today, worked out once for the whole close: its date as the lines write it, and
    // its bounds for the caches.
    const int64_t now = m_frame.GetTickTime();
    const std::string today = CStockInfo::FormatDate(now);
    const int64_t dayStart = DayOf(now);
    const int64_t dayEnd = NextDayOf(dayStart);
    const auto isToday = [&today](std::string_view line) {
        return !today.empty() && FirstHistoryField(line) == today;
    };
    for (CStockInfo* stock : m_securities) {
        if (stock->GetType() == kTypeCash || !IsLogged(s, *stock, true))
            continue;
        if (stock->m_strEndOfDayFile.empty()) {
            stock->m_strEndOfDayFile = DefaultHistoryFileName(*stock);
        }
        const std::string path = HistoryFilePath(directory, stock->m_strEndOfDayFile);
        if (stock->m_dPrice == 0)
            continue;
        // One line a day: a line written earlier today (at the close, then on exit) is
        // replaced. Only the file's last line is looked at, and nothing before it is
        // ever written again.
        const std::string line = MakeRecordLine(*stock, m_historyFormat);
        const bool lineIsToday = isToday(line);
        bool replaced = false;
        std::string error;
        if (directory.empty() ||
            !WriteLastLine(
                path, line, [&](std::string_view last) { return lineIsToday && isToday(last); },
                replaced, error)) {
            m_frame.SetStatusText(CannotWrite(path));
            continue;
        }
        HistoryList& cache = stock->m_endOfDay;
        if (cache.empty())
            continue;
        if (replaced && cache.back()->m_tTime >= dayStart && cache.back()->m_tTime < dayEnd)
            cache.pop_back();
        CStockInfo::InsertHistoryRecord(cache, stock->MakeHistoryRecord());
    }
}

bool CLedgerwickDoc::MergeDownloadedHistory(CStockInfo& stock, std::string_view text,
                                            const std::vector<uint32_t>& columns) {
    const std::string directory = GetEndOfDayDirectory();
    if (directory.empty())
        return false;
    if (stock.m_strEndOfDayFile.empty())
        stock.m_strEndOfDayFile = DefaultHistoryFileName(stock);
    const std::string path = HistoryFilePath(directory, stock.m_strEndOfDayFile);
    if (!LoadEndOfDayCache(stock, path))
        return false;

    bool matched = false;
    std::vector<std::string> fields;
    // Downloaded lines end with CR, LF or CR LF.
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
        if (static_cast<size_t>(SplitQuoted(line, fields)) != columns.size() || columns.empty()) {
            continue;
        }
        matched = true;
        // A blank work record per line: nothing of today's quote reaches a past day.
        CStockInfo work;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!IsLiteralCode(columns[i]))
                work.SetFieldText(CodeFieldId(columns[i]), fields[i]);
        }
        if (work.m_tLastUpdate == 0)
            continue;
        if (FindFirstRecordOfDay(stock.m_endOfDay, work.m_tLastUpdate) < 0) {
            CStockInfo::InsertHistoryRecord(stock.m_endOfDay, work.MakeHistoryRecord());
        }
    }
    if (!matched)
        return true;
    return WriteHistoryFile(path, stock.m_endOfDay, nullptr, true);
}

void CLedgerwickDoc::PurgeIntradayHistory() {
    CSettings& s = m_frame.GetSettings();
    if (!s.m_nAutoExport || !s.m_nAutoExportPurgeDaily)
        return;
    const int64_t now = m_frame.GetTickTime();
    if (DayOf(now) == DayOf(s.m_tLastPurge))
        return;

    const std::string directory = GetIntradayDirectory();
    // Never empty a directory that holds anything but intraday history.
    bool refused = directory.empty();
    if (!refused) {
        const std::string dir = Normal(directory);
        const char* home = std::getenv("HOME");
        const std::string endOfDay = GetEndOfDayDirectory();
        const std::string data = m_frame.GetUserDataDirectory();
        refused = dir == "/" || (home && *home && dir == Normal(home)) ||
                  (!endOfDay.empty() && dir == Normal(endOfDay)) ||
                  (!data.empty() && dir == Normal(data));
    }
    DIR* listing = refused ? nullptr : ::opendir(directory.c_str());
    if (listing == nullptr) {
        // Tried again at every call, but said once: the timer calls this every tick.
        if (!m_bPurgeFailureShown)
            m_frame.SetStatusText(LoadStringId(IDS_PURGE_FAILED));
        m_bPurgeFailureShown = true;
        return;
    }
    m_bPurgeFailureShown = false;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".txt") != 0)
            continue;
        const std::string path = directory + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.c_str());
    }
    ::closedir(listing);
    s.m_tLastPurge = now;
    m_frame.SaveSettings();
}
