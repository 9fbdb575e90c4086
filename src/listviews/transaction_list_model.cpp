/*
 * Keeps one row per transaction of the document, with a copy of its values and its formatted cell
 * texts, plus a totals row with a null key while some gain is not zero. A hint without an object
 * rebuilds everything; a transaction's hint goes through UpdateTransaction, which copies the
 * values, formats the cells and renews the totals. Columns, sort column and direction live in the
 * document's column profile, which is looked up afresh on each use. Sorting and totals read the
 * copies in the rows, so a changed transaction counts only after its hint.
 */
#include "listviews/transaction_list_model.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "document/column_defaults.h"
#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"
#include "document/stock_info.h"
#include "platform/qt/cp1252.h"
#include "viewlogic/list_geometry.h"
#include "viewlogic/list_rules.h"

namespace {

// The % Gain a sort compares: 0 where shares or basis give no cost to relate to.
double GainPercentKey(const CTransaction& t) {
    // Both factors of the divisor are tested, so the division below cannot be by zero. The
    // absolute cost keeps the sign of the gain: -10 shares at basis 5 with a gain of 20 give 20 /
    // 50 * 100 = 40.
    if (t.m_dBasis == 0 || t.m_dShares == 0)
        return 0;
    return t.GetGain() / std::fabs(t.m_dShares * t.m_dBasis) * 100;
}

int LowerAscii(char c) {
    // A plain char may be signed, and bytes above 127 would then be negative and sort before the
    // letters. As unsigned values they come after ASCII.
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? u - 'A' + 'a' : u;
}

// Symbols ignoring the case of ASCII letters.
int CompareSymbols(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = LowerAscii(a[i]);
        const int cb = LowerAscii(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // The common part is equal here, so the shorter symbol goes first: "ABC" comes before "abcd".
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

CTransactionListModel::CTransactionListModel(CLedgerwickDoc& doc, QObject* parent)
    : CTransactionListCore(parent), m_doc(doc) {
    // The build stops if this model's role numbers ever differ from the shared ones.
    static_assert(kColumnIdRole == kIdRole && kFormatRole == kColumnFormatRole);
    m_doc.AddObserver(this);
}

CTransactionListModel::~CTransactionListModel() {
    // The document holds this model as an observer, so it must be taken off before the object goes
    // away.
    m_doc.RemoveObserver(this);
}

// ---- Item model ---------------------------------------------------------------------

QVariant CTransactionListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CListRow& row = m_rows[static_cast<size_t>(index.row())];
    const CListColumn& column = m_columns[static_cast<size_t>(index.column())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return row.cells[static_cast<size_t>(index.column())];
        case Qt::TextAlignmentRole:
            return static_cast<int>(
                (column.format == kColumnRight ? Qt::AlignRight : Qt::AlignLeft) |
                Qt::AlignVCenter);
        case kColumnIdRole:
            return column.id;
        case kFormatRole:
            return column.format;
        default:
            return {};
    }
}

Qt::ItemFlags CTransactionListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Labels are never edited here: a double click opens the entry dialog instead.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- Row bookkeeping --------------------------------------------------------------

void CTransactionListModel::RowChanged(int row) {
    // During a reset no single row is announced, because views read the whole model again when the
    // reset ends.
    if (InReset() || row < 0)
        return;
    emit dataChanged(index(row, 0), index(row, std::max(0, GetColumnCount() - 1)));
}

int CTransactionListModel::AppendRow(CTransaction* key) {
    // A new transaction goes in front of the totals row, which stays the last.
    const int row = key && m_nTotalsRow >= 0 ? m_nTotalsRow : static_cast<int>(m_rows.size());
    CListRow r;
    r.key = key;
    r.cells.resize(m_columns.size());
    return InsertRowAt(row, std::move(r));
}

// ---- Columns ------------------------------------------------------------------------

int CTransactionListModel::GetColumnFormat(int position) const {
    if (position < 0 || position >= GetColumnCount())
        return kColumnLeft;
    return m_columns[static_cast<size_t>(position)].format;
}

QString CTransactionListModel::GetColumnCaption(int position) const {
    if (position < 0 || position >= GetColumnCount())
        return {};
    return m_columns[static_cast<size_t>(position)].caption;
}

// ---- Profile --------------------------------------------------------------------------

CColumnProfile* CTransactionListModel::Profile() const {
    // Looked up by name each time: the document replaces its profiles when it opens
    // or empties, and a handful of profiles is quickly searched.
    return m_doc.FindProfile(kTransactionProfileName);
}

void CTransactionListModel::SaveWidths() {
    if (CColumnProfile* profile = Profile())
        profile->SaveWidths(*this);
}

// Compares the field ids of the visible columns in their order, so a hidden, added or moved column
// counts as a difference but another width does not.
bool CTransactionListModel::ColumnsMatchProfile(const CColumnProfile& profile) const {
    std::vector<int> shown;
    for (const auto& c : profile.m_columns) {
        if (c->m_bVisible)
            shown.push_back(c->m_nFieldId);
    }
    return shown == GetColumnIds();
}

void CTransactionListModel::SelectColumnProfile() {
    CColumnProfile* profile = Profile();
    if (profile == nullptr)
        profile = m_doc.AddProfile(kTransactionProfileName);
    // Columns from this count on are the ones the merge added. If 5 become 9, only indexes 5 to 8
    // get a fitted width, and the widths already stored in the profile stay as they were.
    const int before = profile->GetColumnCount();
    profile->MergeDefaults(TransactionColumnDefaults());
    if (m_fnFitWidth) {
        for (int i = before; i < profile->GetColumnCount(); ++i) {
            CColumnInfo& c = *profile->GetColumn(i);
            c.m_nWidth = m_fnFitWidth(c.m_nFieldId, FromCp1252(c.m_strCaption), c.m_nWidth);
        }
    }
    BeginReset();
    profile->RemoveColumns(*this);
    profile->ApplyColumns(*this);
    EndReset();
    // Resets nest: when Rebuild calls this method its own reset is still open, and the signal is
    // not sent from here.
    if (!InReset())
        emit columnsRebuilt();
}

void CTransactionListModel::RebuildColumns() {
    BeginReset();
    if (CColumnProfile* profile = Profile()) {
        profile->RemoveColumns(*this);
        profile->ApplyColumns(*this);
    }
    // Each row holds one text per column, so the rows are made again for the new column set before
    // they are sorted.
    FillRows();
    SortItems();
    EndReset();
    emit columnsRebuilt();
}

bool CTransactionListModel::OnColumnMoved(int from, int to) {
    const int count = GetColumnCount();
    // The target may equal the column count, which means a drop behind the last column.
    if (from < 0 || from >= count || to < 0 || to > count || !HeaderDropMoves(from, to))
        return false;
    CColumnProfile* profile = Profile();
    if (profile)
        profile->MoveColumn(*this, from, to);
    // The profile moved its column first, while the list still had the old order that from and to
    // refer to. The column map is rebuilt only after the list's own data has moved, so that it
    // describes the new order.
    MoveColumnData(from, to);
    if (profile)
        profile->RebuildColumnMap(*this);
    m_doc.SetModifiedFlag();
    // The sort field is the same as before, but its list position may have changed with the move.
    emit sortIndicatorChanged(GetSortListColumn(), IsSortAscending());
    return true;
}

// ---- Rows ---------------------------------------------------------------------------

CTransaction* CTransactionListModel::GetTransaction(int row) const {
    return RowKey(row);
}

const CTransaction* CTransactionListModel::GetValues(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size()) ||
        m_rows[static_cast<size_t>(row)].key == nullptr)
        return nullptr;
    // Points at the row's copy, not at the document's transaction, and into m_rows, so it must not
    // be kept across a change of the rows.
    return &m_rows[static_cast<size_t>(row)].values;
}

QString CTransactionListModel::GetCellText(int row, int column) const {
    if (!IsCell(row, column))
        return {};
    return m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
}

void CTransactionListModel::SetCells(int row) {
    CListRow& r = m_rows[static_cast<size_t>(row)];
    const IFrame& frame = m_doc.GetFrame();
    for (size_t c = 0; c < m_columns.size(); ++c)
        r.cells[c] = FromCp1252(r.values.GetColumnText(m_columns[c].id, frame));
}

// Serves adding, refreshing and removing alike: whether the document still has the transaction and
// whether a row exists decide which one happens. The row is not moved here; sorting is left to the
// caller.
void CTransactionListModel::UpdateTransaction(const CTransaction* transaction) {
    if (transaction == nullptr)
        return;
    const int index = m_doc.IndexOfTransaction(transaction);
    int row = FindItemByData(transaction);
    if (index < 0) {
        // Not (or no longer) the document's: never listed, and never read.
        if (row >= 0) {
            RemoveRow(row);
            UpdateTotalsRow();
        }
        return;
    }
    CTransaction* held = m_doc.GetTransaction(index);
    if (row < 0)
        row = AppendRow(held);
    m_rows[static_cast<size_t>(row)].values = *held;
    SetCells(row);
    RowChanged(row);
    // In a batch the sum waits for FillRows, which would otherwise add up all earlier rows again
    // for every row it appends.
    if (!m_bBatch)
        UpdateTotalsRow();
}

void CTransactionListModel::UpdateTotalsRow() {
    double total = 0;
    // Tracks whether any single gain is not zero, because the sum alone cannot tell: gains of 50
    // and -50 add up to 0 and still need a totals row.
    bool gains = false;
    for (const CListRow& r : m_rows) {
        if (r.key == nullptr)
            continue;
        const double gain = r.values.GetGain();
        if (gain != 0) {
            total += gain;
            gains = true;
        }
    }
    ++m_nTotalsComputed;
    m_dTotal = total;
    m_bHasGains = gains;
    int row = m_nTotalsRow;
    // The last gain has gone, so the row goes too. m_dTotal is already 0 at this point.
    if (row >= 0 && !gains) {
        RemoveRow(row);
        return;
    }
    if (row < 0) {
        if (!gains)
            return;
        row = AppendRow(nullptr);
    }
    CListRow& r = m_rows[static_cast<size_t>(row)];
    // Clearing first leaves text only in the symbol and gain columns, and either one is skipped
    // when it is not shown.
    std::fill(r.cells.begin(), r.cells.end(), QString());
    if (const int symbol = GetListColumn(kTransColSymbol); symbol >= 0)
        r.cells[static_cast<size_t>(symbol)] = QString::fromLatin1(kTotalsRowText);
    if (const int gain = GetListColumn(kTransColGain); gain >= 0) {
        // FormatNumber is a member of CStockInfo, so one empty object, made once, serves for the
        // call.
        static const CStockInfo blank;
        std::string text;
        blank.FormatNumber(total, text, 2, true, m_doc.GetFrame());
        r.cells[static_cast<size_t>(gain)] = FromCp1252(text);
    }
    RowChanged(row);
}

int CTransactionListModel::DeleteTransactions(const std::vector<CTransaction*>& transactions) {
    int removed = 0;
    for (CTransaction* t : transactions) {
        const int row = FindItemByData(t);
        // A null entry must not reach the totals row, whose key is null. A transaction listed
        // twice is skipped the second time because its row is already gone, so the list A, A, B
        // returns 2.
        if (t == nullptr || row < 0)
            continue;
        // The row goes first: once removed, the transaction is gone.
        if (m_doc.IndexOfTransaction(t) < 0) {
            RemoveRow(row);
            continue;
        }
        RemoveRow(row);
        m_doc.RemoveTransaction(t);
        m_doc.SetModifiedFlag();
        ++removed;
    }
    // Once after the loop is enough, since nothing in the loop reads the totals.
    UpdateTotalsRow();
    return removed;
}

// ---- Hints --------------------------------------------------------------------------

void CTransactionListModel::OnUpdate(IDocObserver*, uint32_t hint, const CHintObject& object) {
    // The object decides before the hint bits do: with neither a security nor a transaction,
    // whatever the bits say, the whole list is rebuilt.
    const bool hasObject = HintStock(object) != nullptr || HintTransaction(object) != nullptr;
    if (!hasObject) {
        Rebuild();
        return;
    }
    // Of the hints with an object only a transaction's counts here.
    if (!(hint & kHintTransaction))
        return;
    const CTransaction* t = HintTransaction(object);
    if (t == nullptr)
        return;
    UpdateTransaction(t);
    // Without the resort bit a changed row stays where it is, even if its new values belong
    // elsewhere in the order.
    if (hint & kHintResort)
        SortItems();
}

void CTransactionListModel::FillRows() {
    ClearRows();
    const int count = m_doc.GetTransactionCount();
    ReserveRows(count);
    m_bBatch = true;
    for (int i = 0; i < count; ++i)
        UpdateTransaction(m_doc.GetTransaction(i));
    m_bBatch = false;
    UpdateTotalsRow();
}

void CTransactionListModel::Rebuild() {
    // This outer reset spans columns, rows and sorting, so views do not see a half-built state.
    // The columns must be settled before FillRows, which sizes and formats the cells by them.
    BeginReset();
    // A document that opened or emptied holds other profiles: show the current one.
    const CColumnProfile* profile = Profile();
    if (profile == nullptr || !ColumnsMatchProfile(*profile))
        SelectColumnProfile();
    FillRows();
    SortItems();
    EndReset();
}

// ---- Sorting ----------------------------------------------------------------------------

int CTransactionListModel::CompareItems(const CTransaction* a, const CTransaction* b,
                                        uint32_t key) {
    // The totals row ends last in both directions.
    if (a == nullptr)
        return b == nullptr ? 0 : 1;
    // Both null tests return before the sign is turned at the end, which is why a descending sort
    // does not bring the totals to the top.
    if (b == nullptr)
        return -1;
    int r = 0;
    // The key is the column id with the direction in the kSortDescending bit, which is masked out
    // to choose the field. An id not listed here leaves the result 0, so those rows count as
    // equal.
    switch (static_cast<int>(key & ~kSortDescending)) {
        case kTransColDate:
            r = CompareTimes(a->m_tDate, b->m_tDate);
            break;
        case kTransColSymbol:
            r = CompareSymbols(a->m_strSymbol, b->m_strSymbol);
            break;
        case kTransColType:
            r = a->m_nKind < b->m_nKind ? -1 : (a->m_nKind > b->m_nKind ? 1 : 0);
            break;
        case kTransColShares:
            r = CompareDoubles(a->m_dShares, b->m_dShares);
            break;
        case kTransColBasis:
            r = CompareDoubles(a->m_dBasis, b->m_dBasis);
            break;
        case kTransColPrice:
            r = CompareDoubles(a->m_dPrice, b->m_dPrice);
            break;
        case kTransColCommission:
            r = CompareDoubles(a->m_dCommission, b->m_dCommission);
            break;
        case kTransColGain:
            r = CompareDoubles(a->GetGain(), b->GetGain());
            break;
        case kTransColGainPercent:
            r = CompareDoubles(GainPercentKey(*a), GainPercentKey(*b));
            break;
        default:
            break;
    }
    // Equal rows give 0 in either direction, so with the stable sort they keep their present order
    // and are not reversed.
    return (key & kSortDescending) ? -r : r;
}

int CTransactionListModel::GetSortColumnId() const {
    const CColumnProfile* profile = Profile();
    return profile ? profile->m_nSortColumn : -1;
}

int CTransactionListModel::GetSortListColumn() const {
    return GetListColumn(GetSortColumnId());
}

bool CTransactionListModel::IsSortAscending() const {
    const CColumnProfile* profile = Profile();
    // Without a profile the answer is ascending.
    return profile == nullptr || profile->m_bSortAscending != 0;
}

void CTransactionListModel::SortItems() {
    const CColumnProfile* profile = Profile();
    // -1 means no sort column, and the rows stay as they are. It must be ruled out before the cast
    // below, since -1 as an unsigned number has every bit set, the descending bit included.
    if (profile != nullptr && profile->m_nSortColumn != -1 && m_rows.size() > 1) {
        const uint32_t key = static_cast<uint32_t>(profile->m_nSortColumn) |
                             (profile->m_bSortAscending ? 0u : kSortDescending);
        const size_t n = m_rows.size();
        // Sorts row numbers instead of rows, so the comparison can read m_rows undisturbed and
        // ApplyRowOrder moves everything once. Ascending shares of 30, 10 and 20 give the order 1,
        // 2, 0.
        std::vector<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        const auto values = [this](int row) -> const CTransaction* {
            const CListRow& r = m_rows[static_cast<size_t>(row)];
            return r.key ? &r.values : nullptr;
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return CompareItems(values(a), values(b), key) < 0; });
        ApplyRowOrder(order);
    }
    // Sent even when nothing was sorted, so the arrow follows the profile for short and unsorted
    // lists too.
    emit sortIndicatorChanged(GetSortListColumn(), IsSortAscending());
}

void CTransactionListModel::SetSortColumn(int columnId) {
    CColumnProfile* profile = Profile();
    if (profile == nullptr)
        return;
    // Only the same column turns the direction; another column takes over the current one. After a
    // descending sort by date, choosing the gain sorts by gain, descending as well.
    if (profile->m_nSortColumn == columnId)
        profile->m_bSortAscending = profile->m_bSortAscending ? 0 : 1;
    else
        profile->m_nSortColumn = columnId;
    // The sort column and direction are kept in the document's profile, so changing them changes
    // the document.
    m_doc.SetModifiedFlag();
    SortItems();
}
