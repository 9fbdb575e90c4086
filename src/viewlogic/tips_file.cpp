// Reading the tips file and keeping its place in the settings.
#include "viewlogic/tips_file.h"

#include <sys/stat.h>

#include <ctime>

#include "document/string_table.h"
#include "platform/settings_store.h"

namespace {

constexpr const char* kStartUp = "StartUp";
constexpr const char* kFilePos = "FilePos";
constexpr const char* kTimeStamp = "TimeStamp";

// Takes the line without its LF. A tip has to start in the first column, and the CR test catches a
// blank line that ends in CR LF.
bool IsCommentLine(const std::string& line) {
    if (line.empty())
        return true;
    const char c = line.front();
    return c == '\t' || c == ' ' || c == ';' || c == '\r';
}

// The C library's date-and-time text without its locale: English day and month
// names, the day of the month padded with a blank.
std::string DateTimeText(time_t t) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm{};
    // The range tests keep the two name tables from being read outside their bounds; a time that
    // cannot be converted gives an empty text.
    if (!localtime_r(&t, &tm) || tm.tm_wday < 0 || tm.tm_wday > 6 || tm.tm_mon < 0 ||
        tm.tm_mon > 11)
        return {};
    char text[64];
    // For example, 5 March 2024 at 9:07:02 gives "Tue Mar  5 09:07:02 2024".
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", kDays[tm.tm_wday],
                  kMonths[tm.tm_mon], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  tm.tm_year + 1900);
    return text;
}

}  // namespace

CTipsFile::~CTipsFile() {
    Close();
}

bool CTipsFile::Open(const std::string& path) {
    Close();
    m_file = std::fopen(path.c_str(), "rb");
    return m_file != nullptr;
}

void CTipsFile::Close() {
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

std::string CTipsFile::ModificationTimeText() const {
    struct stat st {};
    if (!m_file || fstat(fileno(m_file), &st) != 0)
        return {};
    return DateTimeText(st.st_mtime);
}

// A place beyond the end is accepted here; the next read then meets the end of the file and
// ReadNextTip wraps to the top.
bool CTipsFile::Seek(int64_t offset) {
    return m_file && offset >= 0 && fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

int64_t CTipsFile::Tell() const {
    return m_file ? static_cast<int64_t>(ftello(m_file)) : -1;
}

// Needs an open file. Reads on from the current place and stops just after the tip's line, so the
// next call goes on with the following line. `tip` is set only when a tip is found.
CTipsFile::ReadResult CTipsFile::FindTipBeforeEnd(std::string& tip) {
    std::string line;
    for (;;) {
        line.clear();
        int c = 0;
        // Tells an empty line, where at least the LF was read, from the end of the file, where
        // nothing was.
        bool any = false;
        while ((c = std::fgetc(m_file)) != EOF) {
            any = true;
            if (c == '\n')
                break;
            // The rest of an overlong line is read but dropped, so the next read starts at a line
            // start and not in the middle of this tip.
            if (line.size() < kMaxTipLength)
                line.push_back(static_cast<char>(c));
        }
        if (std::ferror(m_file)) {
            std::clearerr(m_file);
            return ReadResult::Error;
        }
        if (!any)
            return ReadResult::NoTip;
        if (!IsCommentLine(line)) {
            // A line end of CR LF leaves its CR; a cut line may end in one too.
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            tip = line;
            return ReadResult::Tip;
        }
        // The last line was a comment without a line end.
        if (c == EOF)
            return ReadResult::NoTip;
    }
}

CTipsFile::ReadResult CTipsFile::ReadNextTip(std::string& tip) {
    if (!m_file)
        return ReadResult::Error;
    const ReadResult first = FindTipBeforeEnd(tip);
    if (first != ReadResult::NoTip)
        return first;
    // The end of the file: once more from the beginning, and never more than once.
    std::clearerr(m_file);
    if (!Seek(0))
        return ReadResult::Error;
    // This pass covers the whole file, so NoTip now means that it holds nothing but comment and
    // empty lines.
    const ReadResult again = FindTipBeforeEnd(tip);
    std::clearerr(m_file);
    return again;
}

CTipOfDay::CTipOfDay(ISettingsStore& store, const std::string& tipsPath,
                     std::function<void(int messageId)> showMessage)
    : m_store(store), m_showMessage(std::move(showMessage)) {
    // The stored value is inverted: 0, also the default when nothing is stored, means show at
    // start-up.
    m_bShowAtStartup = m_store.ReadInt(kSectionTip, kStartUp, 0) == 0;
    int64_t offset = m_store.ReadInt(kSectionTip, kFilePos, 0);
    if (!m_file.Open(tipsPath)) {
        m_strTip = LoadStringId(IDS_TIPS_FILE_MISSING);
        return;
    }
    const std::string stamp = m_file.ModificationTimeText();
    // In a changed file the stored offset could fall inside a line, so reading starts again from
    // the top.
    if (stamp != m_store.ReadString(kSectionTip, kTimeStamp)) {
        offset = 0;
        m_store.WriteText(kSectionTip, kTimeStamp, stamp);
    }
    if (!m_file.Seek(offset)) {
        // A stored place that is no place in the file: the next showing starts over.
        m_file.Seek(0);
        if (m_showMessage)
            m_showMessage(IDS_TIPS_FILE_TROUBLE);
        return;
    }
    NextTip();
}

CTipOfDay::~CTipOfDay() {
    // The place after the last tip read is kept, so the next run goes on with the tip that
    // follows. When the tips file could not be opened, the stored place stays as it was.
    if (m_file.IsOpen()) {
        const int64_t offset = m_file.Tell();
        if (offset >= 0)
            m_store.WriteNumber(kSectionTip, kFilePos, offset);
    }
}

void CTipOfDay::NextTip() {
    if (!m_file.IsOpen())
        return;
    // With NoTip or an error the previous tip text stays; only an error is reported.
    if (m_file.ReadNextTip(m_strTip) == CTipsFile::ReadResult::Error && m_showMessage)
        m_showMessage(IDS_TIPS_FILE_TROUBLE);
}

void CTipOfDay::Close(bool showAtStartup) {
    m_bShowAtStartup = showAtStartup;
    m_store.WriteNumber(kSectionTip, kStartUp, showAtStartup ? 0 : 1);
}
