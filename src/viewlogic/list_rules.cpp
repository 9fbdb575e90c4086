/*
 * Turns a security's fields into what a list row needs (icon, sort order, category membership) and
 * adds the listed securities up for the totals row. GetListSortKind classifies a field number and
 * drives the sorting: MakeListSortKey fills the one key member that kind uses, CompareListSortKeys
 * reads the same member, and CompareListItems applies both to a main and an optional second
 * column. The two summing functions walk the securities once and finish with FinishTotals, and the
 * text functions only format the finished sums. Nothing is kept between calls but one constant,
 * empty security that serves as the number formatter.
 */
#include "viewlogic/list_rules.h"

#include <cmath>

#include "document/frame.h"
#include "document/parse_helpers.h"
#include "document/stock_fields.h"
#include "document/stock_info.h"

namespace {

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Bytes outside A-Z pass through unchanged, so the parts of multi-byte characters stay intact.
std::string Folded(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        c = FoldAscii(c);
    return out;
}

// Reduces any comparison result to -1, 0 or 1, so that CompareListItems can negate it for a
// descending column without overflow.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

// A security with no symbol formats the totals: never an index, so fractions apply
// where the display settings ask for them.
const CStockInfo& TotalsFormatter() {
    // Built on the first call and shared afterwards, so formatting a cell constructs no security.
    static const CStockInfo formatter;
    return formatter;
}

std::string Number(double value, int decimals, bool plain, const IFrame& frame) {
    std::string text;
    TotalsFormatter().FormatNumber(value, text, decimals, plain, frame);
    return text;
}

// Runs after the last security has been added, because it reads the finished sums. With shareValue
// 1100, sharesChange 100, basis 900 and commission 10 it gives cost 910, gain 190 and, from a
// previous value of 1000, a change of 10 percent.
void FinishTotals(CListTotals& t) {
    t.cost = t.basis + t.commission;
    t.gain = t.shareValue - t.basis - t.commission;
    const double previous = t.shareValue - t.sharesChange;
    t.percentChange = previous > 0 ? t.sharesChange / previous * 100 : 0;
}

// The type test for cash without deriving the type of every other symbol: only an
// explicit type or a symbol beginning with "@" can make a cash account.
bool IsCashType(const CStockInfo& stock) {
    // An explicit type decides alone, even for a symbol beginning with "@".
    if (stock.m_nExplicitType != 0)
        return stock.m_nExplicitType == kTypeCash;
    // The cheap tests come first, so GetType runs only for symbols of at least two characters that
    // start with "@".
    return stock.m_strSymbol.size() >= 2 && stock.m_strSymbol[0] == '@' &&
           stock.GetType() == kTypeCash;
}

}  // namespace

// When the result is false, key is left untouched, so the caller must not read it.
bool GetListTextKey(const CStockInfo& stock, int fieldId, double& key) {
    switch (fieldId) {
        case kFieldLastUpdate:
        case kFieldLastUpdateDate:
        case kFieldLastUpdateLongDate:
        case kFieldLastUpdateTime:
            key = static_cast<double>(stock.m_tLastUpdate);
            return true;
        case kFieldVolume:
            key = stock.m_dVolume;
            return true;
        default:
            break;
    }
    // Every number of the sort table is formatted from its field value alone.
    if (GetListSortKind(fieldId) != ListSortKind::kNumber)
        return false;
    key = stock.GetFieldValue(fieldId);
    return true;
}

// Packs the precision above four one-bit flags, so a change of any one setting changes the value.
// Precision 2 with fractions off, zeros shown and the other two off runs 2, 5, 11, 22, 44. The
// fractions bit is set when the setting is 0; callers may only compare signatures for equality.
uint64_t ListDisplaySignature(const IFrame& frame) {
    const CSettings& s = frame.GetSettings();
    uint64_t sig = static_cast<uint64_t>(s.GetPrecision());
    sig = sig << 1 | (s.m_nFractions == 0);
    sig = sig << 1 | (s.m_nShowZero != 0);
    sig = sig << 1 | (s.m_nThousands != 0);
    sig = sig << 1 | (s.m_nVol100s != 0);
    return sig;
}

unsigned ListNumberForm(const CStockInfo& stock) {
    return (stock.IsCashAccount() ? 1u : 0u) | (stock.IsIndexSymbol() ? 2u : 0u);
}

CRowIcon ChooseRowIcon(const CStockInfo& stock) {
    CRowIcon r;
    if (stock.m_bRequestInProgress)
        r.icon = kIconBusy;
    else if (stock.m_bUnknown)
        r.icon = kIconUnknown;
    else if (IsCashType(stock))
        r.icon = kIconCash;
    else if (stock.m_bAlertActive)
        r.icon = kIconAlert;
    else if (stock.m_dChange < 0)
        r.icon = kIconDown;
    else if (stock.m_dChange > 0)
        r.icon = kIconUp;
    // Decided apart from the icon: a busy or alerted row still gets its sign, while an unknown one
    // gets none even when it shows the busy icon.
    if (!stock.m_bUnknown) {
        if (stock.m_nDirection > 0)
            r.overlay = kOverlayUp;
        else if (stock.m_nDirection < 0)
            r.overlay = kOverlayDown;
    }
    return r;
}

bool IsInListCategory(const CStockInfo& stock, int category) {
    if (category == 1)
        return true;
    // Any share count other than zero qualifies, a negative one included.
    if (category == 2)
        return stock.IsCashAccount() || stock.GetTotalShares() != 0;
    return category >= 100 && category <= 199 && stock.IsInCategory(category);
}

// GetListTextKey relies on this table too: a field listed as kNumber gets its text keyed by its
// value alone, so a field whose text depends on more must not be added there.
ListSortKind GetListSortKind(int fieldId) {
    switch (fieldId) {
        case kFieldSymbol:
        case kFieldName:
        case kFieldExchange:
            return ListSortKind::kText;
        case kFieldType:
            return ListSortKind::kType;
        case kFieldLastUpdate:
        case kFieldLastTrade:
            return ListSortKind::kTime;
        case 2:
        case 3:
        case 4:
        case 6:
        case 7:
        case 8:
        case 9:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
        case 23:
        case 25:
        case 26:
        case 27:
        case 28:
        case 29:
        case 42:
        case 44:
            return ListSortKind::kNumber;
        default:
            return ListSortKind::kNone;
    }
}

// Only the member that belongs to the field's kind is filled; the others keep their defaults, so a
// key must be compared under the kind it was made for.
CListSortKey MakeListSortKey(const CStockInfo& stock, int fieldId) {
    CListSortKey key;
    switch (GetListSortKind(fieldId)) {
        case ListSortKind::kText:
            key.text = Folded(fieldId == kFieldSymbol ? stock.m_strSymbol
                              : fieldId == kFieldName ? stock.m_strName
                                                      : stock.m_strExchange);
            break;
        case ListSortKind::kType:
            // Types sort by their names, not by their numeric codes.
            key.text = Folded(GetSecurityTypeName(stock.GetType()));
            break;
        case ListSortKind::kTime:
            key.time = fieldId == kFieldLastUpdate ? stock.m_tLastUpdate : stock.m_tLastTrade;
            break;
        case ListSortKind::kNumber:
            key.number = stock.GetFieldValue(fieldId);
            break;
        case ListSortKind::kNone:
            break;
    }
    return key;
}

int CompareListSortKeys(ListSortKind kind, const CListSortKey& a, const CListSortKey& b) {
    switch (kind) {
        case ListSortKind::kText:
        case ListSortKind::kType:
            return Sign(a.text.compare(b.text));
        case ListSortKind::kTime:
            return CompareTimes(a.time, b.time);
        case ListSortKind::kNumber:
            return CompareDoubles(a.number, b.number);
        // Fields without a sort order compare equal, which lets CompareListItems go on to the
        // second column.
        case ListSortKind::kNone:
            break;
    }
    return 0;
}

int CompareListItems(const CStockInfo* a, const CStockInfo* b, int column, bool ascending,
                     int column2, bool ascending2) {
    // Null is settled before any direction is applied; passing it through the negation below would
    // move the totals row to the top of a descending list.
    if (a == nullptr)
        return b == nullptr ? 0 : 1;
    if (b == nullptr)
        return -1;
    const auto compare = [&](int id, bool up) {
        const ListSortKind kind = GetListSortKind(id);
        const int r = CompareListSortKeys(kind, MakeListSortKey(*a, id), MakeListSortKey(*b, id));
        return up ? r : -r;
    };
    int r = compare(column, ascending);
    if (r == 0 && column2 != -1)
        r = compare(column2, ascending2);
    return r;
}

bool CountsInTotals(const CStockInfo& stock) {
    return stock.IsCashAccount() || !stock.m_purchases.empty();
}

CListTotals SumListTotals(std::span<CStockInfo* const> stocks) {
    CListTotals t;
    for (const CStockInfo* s : stocks) {
        if (s == nullptr)
            continue;
        const double shares = s->GetTotalShares();
        if (shares != 0)
            t.holdings = true;
        // Added before the cash test below, so that cash balances reach the total value and
        // nothing else.
        t.totalValue += s->GetTotalValue();
        if (s->IsCashAccount())
            continue;
        // A rise of 1.5 on 10 shares adds 15.
        t.sharesChange += s->m_dChange * shares;
        t.basis += s->GetTotalBasis();
        t.commission += s->GetTotalCommission();
        t.shareValue += s->GetShareValue();
    }
    FinishTotals(t);
    return t;
}

CListTotals SumCopiedTotals(std::span<CStockInfo* const> stocks) {
    CListTotals t;
    for (const CStockInfo* s : stocks) {
        if (s == nullptr)
            continue;
        const double shares = s->GetTotalShares();
        // Unlike in SumListTotals, a security without shares adds nothing here, so the two forms
        // can differ for the same list.
        if (shares == 0)
            continue;
        t.holdings = true;
        t.totalValue += s->GetTotalValue();
        t.sharesChange += s->m_dChange * shares;
        t.basis += s->GetTotalBasis();
        t.commission += s->GetTotalCommission();
        if (!s->IsCashAccount())
            t.shareValue += s->GetShareValue();
    }
    FinishTotals(t);
    return t;
}

std::string TotalsCellText(const CListTotals& t, int fieldId, const IFrame& frame) {
    switch (fieldId) {
        case kFieldChange:
            // Only this column follows the precision of the display settings; the others have two
            // fixed decimals.
            return Number(t.sharesChange, frame.GetSettings().GetPrecision(), false, frame);
        case kFieldPercentChange:
            return Number(t.percentChange, 2, true, frame);
        case kFieldTotalBasis:
            return Number(t.basis, 2, true, frame);
        case kFieldTotalCommission:
            return Number(t.commission, 2, true, frame);
        case kFieldTotalCost:
            return Number(t.cost, 2, true, frame);
        case kFieldShareValue:
            return Number(t.shareValue, 2, true, frame);
        case kFieldTotalValue:
            return Number(t.totalValue, 2, true, frame);
        case kFieldGain:
            return Number(t.gain, 2, true, frame);
        case kFieldGainPercent:
            if (t.cost == 0)
                return {};
            // Dividing by the absolute cost keeps the sign of the gain: a gain of -50 on a cost of
            // -200 gives -25, not 25.
            return Number(t.gain / std::fabs(t.cost) * 100, 2, true, frame);
        default:
            return {};
    }
}

int TotalsIcon(const CListTotals& t) {
    if (t.sharesChange > 0)
        return kIconUp;
    if (t.sharesChange < 0)
        return kIconDown;
    return kIconBlank;
}

std::string CopiedTotalsText(std::span<CStockInfo* const> stocks, int fieldId,
                             const IFrame& frame) {
    // Answered before the summing, as the caption needs no sums.
    if (fieldId == kFieldSymbol)
        return "TOTAL";
    const CListTotals t = SumCopiedTotals(stocks);
    // Two columns differ from the row on screen: the change has two fixed decimals, and the gain
    // percentage is a formatted 0 instead of an empty text when the cost is 0. The sums are made
    // anew for every column asked for.
    switch (fieldId) {
        case kFieldChange:
            return Number(t.sharesChange, 2, true, frame);
        case kFieldGainPercent:
            return Number(t.cost != 0 ? t.gain / t.cost * 100 : 0, 2, true, frame);
        default:
            return TotalsCellText(t, fieldId, frame);
    }
}
