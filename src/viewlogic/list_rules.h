// Rules of the security list that need no window: which securities a category
// lists, the row icon, the sort comparison by field kind, and the totals row with its
// copy form. The list model calls them; their tests link no Qt.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class CLedgerwickDoc;
class CStockInfo;
class IFrame;

// Indices of the row icon set, in the order of the icon list.
enum ListIcon : int {
    kIconBlank = 0,
    kIconUnknown = 1,
    kIconUp = 2,
    kIconDown = 3,
    kIconAlert = 4,
    kIconBusy = 5,
    kIconPlus = 6,   // overlay 1
    kIconMinus = 7,  // overlay 2
    kIconCash = 8,
    kListIconCount = 9,
};
// Overlays of a row icon: none, the plus sign (1) or the minus sign (2).
enum ListOverlay : int { kOverlayNone = 0, kOverlayUp = 1, kOverlayDown = 2 };

struct CRowIcon {
    int icon = kIconBlank;
    int overlay = kOverlayNone;
    bool operator==(const CRowIcon&) const = default;
};

// The first of busy, unknown, cash, alerted and today's change; the overlay follows
// the direction of the last price move unless the security is unknown.
CRowIcon ChooseRowIcon(const CStockInfo& stock);

// The value a cell's text is made from, for the fields whose text follows from one
// value under fixed display settings (numbers and the last-update forms): while the
// key, the display settings and the security's number form stay the same, so does the
// text. False for fields that need their text made every time (texts, times that
// depend on the current day).
bool GetListTextKey(const CStockInfo& stock, int fieldId, double& key);
// The display settings the number and time texts depend on, as one value.
uint64_t ListDisplaySignature(const IFrame& frame);
// The security's own part of its number form: cash accounts show plain numbers and
// indexes never show fractions.
unsigned ListNumberForm(const CStockInfo& stock);

// Whether the security belongs to the category: 1 always (the caller checks that it
// is in the document), 2 when it is cash or holds shares, 100-199 when it is listed.
bool IsInListCategory(const CStockInfo& stock, int category);

// How a field's column sorts.
enum class ListSortKind { kNone, kText, kType, kTime, kNumber };
ListSortKind GetListSortKind(int fieldId);

// A security's value for sorting by one field, taken once before a sort so that the
// comparison reads no field twice.
struct CListSortKey {
    double number = 0;
    int64_t time = 0;
    std::string text;  // ASCII letters folded to lower case
};
CListSortKey MakeListSortKey(const CStockInfo& stock, int fieldId);
// Three-way comparison of two keys of the same field, ascending.
int CompareListSortKeys(ListSortKind kind, const CListSortKey& a, const CListSortKey& b);
// The full comparison of two rows (null is the totals row, last in both directions),
// with an optional second column (-1 for none) that breaks ties once.
int CompareListItems(const CStockInfo* a, const CStockInfo* b, int column, bool ascending,
                     int column2 = -1, bool ascending2 = true);

// The sums of the totals row over the listed securities.
struct CListTotals {
    bool holdings = false;    // some listed security has shares (cash included)
    double sharesChange = 0;  // today's change times the shares
    double basis = 0;
    double commission = 0;
    double cost = 0;  // basis + commission
    double shareValue = 0;
    double gain = 0;           // share value - basis - commission
    double totalValue = 0;     // cash balances included
    double percentChange = 0;  // of the value before today's change
};
// The row's sums: cash accounts count only in the total value and in holdings.
CListTotals SumListTotals(std::span<CStockInfo* const> stocks);
// The sums of the copied totals: only securities with shares, cash counted in every
// sum except the share value.
CListTotals SumCopiedTotals(std::span<CStockInfo* const> stocks);
// Whether a security can change any sum of either form (cash or purchase lots).
bool CountsInTotals(const CStockInfo& stock);

// The text of one cell of the totals row; "" for columns the row leaves empty.
std::string TotalsCellText(const CListTotals& totals, int fieldId, const IFrame& frame);
// The totals row's icon: up, down or blank by the summed change.
int TotalsIcon(const CListTotals& totals);
// The text of one column of the totals for copying ("TOTAL" for the symbol).
std::string CopiedTotalsText(std::span<CStockInfo* const> stocks, int fieldId, const IFrame& frame);

// The text of the first cell of the totals row.
inline constexpr const char* kTotalsRowText = "=TOTAL";
