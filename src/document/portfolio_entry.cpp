// Entry rules shared by the portfolio operations and their windows.
#include "document/portfolio_entry.h"

#include <cmath>
#include <ctime>

#include "document/frame.h"
#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"
#include "document/purchase_record.h"
#include "document/stock_info.h"

namespace {

// Stored times are unsigned 32-bit; the largest value means "none" to the readers.
constexpr int64_t kLastStoredTime = 0xFFFFFFFELL;

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // This search cannot fail, because the one above has found a character that is not blank.
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Typed numbers may carry thousands separators, as the formatter writes them.
bool ReadNumber(const std::string& text, double& out) {
    return ParseNumber(text, 0, out, true) && std::isfinite(out);
}

}  // namespace

// The comparison is strict and ignores the sign: 1e-9 itself still counts as shares, and a tiny
// negative remainder counts as zero.
bool IsZeroShares(double shares) {
    return std::fabs(shares) < kShareEpsilon;
}

// Both forms use |shares|, so a short sale is charged like a purchase. For -100 shares at 10, "2%"
// with number 2 gives an amount of 20, and "20" gives 20 with 2 as its other form, the percentage.
CCommission ComputeCommission(const std::string& text, double number, double shares, double price) {
    CCommission c;
    const std::string t = Trimmed(text);
    const double base = std::fabs(shares) * price;
    // The test runs on the trimmed text, so a blank typed after the percent sign does not turn a
    // percentage into an amount.
    if (t.size() > 1 && t.back() == '%') {
        c.percent = true;
        c.amount = std::fabs(shares) * number * price * 0.01;
        c.other = c.amount;
    } else {
        c.amount = number;
        // A price of zero makes the base zero; the percentage is then shown as 0 instead of
        // dividing by it.
        c.other = base != 0 ? number / base * 100 : 0;
    }
    return c;
}

CEntryValues EvaluateEntry(const std::string& shares, const std::string& price,
                           const std::string& commission, EEntryKind kind) {
    CEntryValues v;
    // Reading stops at the first text that fails, and the numbers after it stay 0.
    const bool parsed = ReadNumber(shares, v.shares) && ReadNumber(price, v.price) &&
                        ReadNumber(commission, v.commission);
    // Counts within the epsilon are refused for every kind, so only the sign is left to check, and
    // a short sale accepts either sign.
    bool sharesOk = !IsZeroShares(v.shares) && (v.shares > 0 || kind == EEntryKind::kShortSale);
    v.valid = parsed && sharesOk && v.price >= 0 && v.commission >= 0;
    // An invalid entry returns with its charge and total still 0; callers must look at valid
    // before using them.
    if (!v.valid)
        return v;
    v.charge = ComputeCommission(commission, v.commission, v.shares, v.price);
    switch (kind) {
        case EEntryKind::kPurchase:
            v.total = v.price * v.shares + v.charge.amount;
            break;
        case EEntryKind::kSale:
            v.total = v.price * v.shares - v.charge.amount;
            break;
        case EEntryKind::kShortSale:
            // The total of a short sale has its sign turned: 100 shares at 10 with a commission of
            // 20 give -980, which RecordShortSale negates to get the proceeds of 980.
            v.total = v.charge.amount - std::fabs(v.shares) * v.price;
            break;
    }
    return v;
}

CEntryTexts FormatEntry(const CEntryValues& values, const CStockInfo& stock, const IFrame& frame) {
    CEntryTexts t;
    if (!values.valid) {
        t.total = "Invalid";
        return t;
    }
    const int decimals = frame.GetSettings().GetPrecision();
    stock.FormatNumber(values.charge.other, t.otherForm, decimals, false, frame);
    // The other form of a percentage is money, so the sign is added only when an amount was typed.
    if (!values.charge.percent)
        t.otherForm += '%';
    stock.FormatNumber(values.total, t.total, decimals, false, frame);
    return t;
}

std::string FormatEntryPrice(double value, const CStockInfo& stock, const IFrame& frame) {
    std::string text;
    stock.FormatNumber(value, text, frame.GetSettings().GetPrecision(), false, frame);
    return text.empty() ? "0" : text;
}

std::string FormatEntryShares(double value, const CStockInfo& stock, const IFrame& frame) {
    std::string text;
    stock.FormatNumber(value, text, 2, true, frame);
    return text.empty() ? "0" : text;
}

bool EntryDateToTime(int year, int month, int day, int64_t& time) {
    // A coarse filter; the exact limits are tested on the converted time below. A day in June 2106
    // passes here and is refused there.
    if (year < 1969 || year > 2106 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // A negative value leaves it to the conversion to find out whether daylight saving applies on
    // that day.
    tm.tm_isdst = -1;
    int64_t t = 0;
    if (!MakeLocalTime(tm, t))
        return false;
    // A day the calendar had to move (31 April) does not exist.
    std::tm back{};
    // Converting back exposes such a day: 31 April returns as 1 May, so the month differs.
    if (!ToLocalTm(t, back) || back.tm_year != year - 1900 || back.tm_mon != month - 1 ||
        back.tm_mday != day) {
        return false;
    }
    t = DayOf(t);
    // The range is tested after DayOf, on the very value that is handed out; the output is written
    // only once this passes.
    if (t < 0 || t > kLastStoredTime)
        return false;
    time = t;
    return true;
}

bool TimeToEntryDate(int64_t time, int& year, int& month, int& day) {
    std::tm tm{};
    if (!ToLocalTm(time, tm))
        return false;
    year = tm.tm_year + 1900;
    month = tm.tm_mon + 1;
    day = tm.tm_mday;
    return true;
}

std::string FormatLotChoice(const CPurchaseRecord& lot, const CStockInfo& stock,
                            const IFrame& frame) {
    return CStockInfo::FormatDate(lot.m_tDate) + " (" +
           FormatEntryPrice(lot.m_dShares, stock, frame) + " @ " +
           FormatEntryPrice(lot.m_dPrice, stock, frame) + ")";
}

void AnnounceTransaction(CLedgerwickDoc& doc, CTransaction* t) {
    doc.UpdateAllViews(nullptr, kHintTransaction, t);
}

CTransaction* AddEntryTransaction(CLedgerwickDoc& doc, std::unique_ptr<CTransaction> t) {
    // The pointer is taken before the move, since t no longer owns the transaction afterwards. The
    // caller gets it back without ownership.
    CTransaction* added = t.get();
    doc.AddTransaction(std::move(t));
    AnnounceTransaction(doc, added);
    return added;
}
