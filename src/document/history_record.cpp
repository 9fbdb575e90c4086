// History samples of a security: the caches of its intraday and end-of-day history
// files, kept in time order, and the split adjustment of past samples.
#include "document/history_record.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "document/parse_helpers.h"
#include "document/stock_info.h"

namespace {

// The local day [start, next start) that holds `time`, found through the calendar so
// that days of 23 or 25 hours are right. A time the calendar cannot convert makes a
// one-second "day" of its own.
void LocalDayRange(int64_t time, int64_t& start, int64_t& end) {
    // The range is half-open, so a sample stamped exactly at the next midnight counts for the
    // following day. The one-second end is set before any conversion, so both failure paths leave
    // a non-empty range.
    start = DayOf(time);
    std::tm tm{};
    end = start + 1;
    if (!ToLocalTm(start, tm))
        return;
    tm.tm_mday += 1;
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    int64_t next = 0;
    if (MakeLocalTime(tm, next) && next > start)
        end = next;
}

}  // namespace

void CHistoryRecord::ApplySplit(double newShares, double oldShares) {
    // A zero or non-finite count returns before any field is touched, so a record is never half
    // adjusted. With 2 new shares for 1 old, a price of 50 becomes 50 / 2 * 1 = 25.
    if (newShares == 0 || oldShares == 0 || !std::isfinite(newShares) ||
        !std::isfinite(oldShares)) {
        return;
    }
    for (double* v : {&m_dOpen, &m_dPrice, &m_dBid, &m_dAsk, &m_dHigh, &m_dLow}) {
        *v = *v / newShares * oldShares;
    }
}

// Snapshot of the current quote, stamped with its last update time. The caller owns the record; it
// joins no list until it is passed to InsertHistoryRecord.
std::unique_ptr<CHistoryRecord> CStockInfo::MakeHistoryRecord() const {
    auto r = std::make_unique<CHistoryRecord>();
    r->m_tTime = m_tLastUpdate;
    r->m_dOpen = m_dOpen;
    r->m_dPrice = m_dPrice;
    r->m_dBid = m_dBid;
    r->m_dAsk = m_dAsk;
    r->m_dHigh = m_dHigh;
    r->m_dLow = m_dLow;
    r->m_dVolume = m_dVolume;
    return r;
}

// The reverse of MakeHistoryRecord: both must cover the same fields, or a round trip would lose
// values.
void CStockInfo::SetFromHistoryRecord(const CHistoryRecord& record) {
    m_tLastUpdate = record.m_tTime;
    m_dOpen = record.m_dOpen;
    m_dPrice = record.m_dPrice;
    m_dBid = record.m_dBid;
    m_dAsk = record.m_dAsk;
    m_dHigh = record.m_dHigh;
    m_dLow = record.m_dLow;
    m_dVolume = record.m_dVolume;
}

int FindHistoryInsertPos(const HistoryList& list, int64_t time) {
    // The comparison is strict, so a record goes behind those with an equal time. For times 10,
    // 20, 20, 30 a new 20 gets position 3; a new 30 gets -1, meaning append.
    const auto it =
        std::find_if(list.begin(), list.end(), [time](const auto& r) { return r->m_tTime > time; });
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void CStockInfo::InsertHistoryRecord(HistoryList& list, std::unique_ptr<CHistoryRecord> record) {
    if (!record)
        return;
    const int pos = FindHistoryInsertPos(list, record->m_tTime);
    // The -1 case must be split off first, since begin() + -1 is not a valid iterator.
    if (pos < 0) {
        list.push_back(std::move(record));
    } else {
        list.insert(list.begin() + pos, std::move(record));
    }
}

void CStockInfo::CopyHistoryFrom(const CStockInfo& other) {
    const auto append = [](HistoryList& to, const HistoryList& from) {
        // The count is fixed up front, because a list appended to itself would otherwise grow
        // ahead of the loop forever. Indexing also survives the reallocation that push_back may
        // cause, where iterators would not.
        const size_t n = from.size();  // `from` may be `to`
        for (size_t i = 0; i < n; ++i)
            to.push_back(std::make_unique<CHistoryRecord>(*from[i]));
    };
    append(m_intraday, other.m_intraday);
    append(m_endOfDay, other.m_endOfDay);
}

int FindFirstRecordOfDay(const HistoryList& list, int64_t time) {
    int64_t start = 0;
    int64_t end = 0;
    LocalDayRange(time, start, end);
    for (size_t i = 0; i < list.size(); ++i) {
        const int64_t t = list[i]->m_tTime;
        if (t >= start && t < end)
            return static_cast<int>(i);
    }
    return -1;
}

// Relies on time order: the records of one day are neighbours, so the walk from the first one
// stops at the first record outside the day.
int FindLastRecordOfDay(const HistoryList& list, int64_t time) {
    const int first = FindFirstRecordOfDay(list, time);
    if (first < 0)
        return -1;
    int64_t start = 0;
    int64_t end = 0;
    LocalDayRange(time, start, end);
    size_t last = static_cast<size_t>(first);
    while (last + 1 < list.size() && list[last + 1]->m_tTime >= start &&
           list[last + 1]->m_tTime < end) {
        ++last;
    }
    return static_cast<int>(last);
}

CHistoryRecord* GetHistoryRecord(const HistoryList& list, int index) {
    // The -1 that the day searches return for "none" gives null here. The list keeps ownership of
    // the returned record.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(index)].get();
}

void ApplySplitToHistory(HistoryList& list, int64_t date, double newShares, double oldShares) {
    for (const auto& r : list) {
        // A record stamped exactly at `date` already counts as after the split. Nothing marks a
        // record as adjusted, so a second call scales it again.
        if (r->m_tTime < date)
            r->ApplySplit(newShares, oldShares);
    }
}
