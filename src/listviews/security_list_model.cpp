/*
 * Keeps the rows, columns and totals row of the securities list in step with the document and
 * answers the view from cell texts made beforehand. Document hints enter at OnUpdate, which sorts,
 * walks all symbols through Rebuild, or hands one security to UpdateItem. UpdateItem adds, fills
 * or removes the row and keeps the set of securities counted in the totals. During a reset or
 * batch the single steps stay silent and only mark the totals dirty, so the method that opened it
 * makes the totals row and tells the view at its end. Columns and sort order come from the
 * document's current profile, which must be in place before cells are filled.
 */
#include "listviews/security_list_model.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <unordered_set>

#include "document/ledgerwick_doc.h"
#include "document/stock_fields.h"
#include "platform/qt/cp1252.h"
#include "viewlogic/list_geometry.h"

// A null host is replaced by the m_noHost member, so m_pHost can be called without a test. The
// document must outlive the model, because the destructor takes the observer off it again.
CSecurityListModel::CSecurityListModel(CLedgerwickDoc& doc, IListHost* host, QObject* parent)
    : CSecurityListCore(parent), m_doc(doc), m_pHost(host ? host : &m_noHost) {
    // data() answers under the first name of each pair; a reader that asks with the second gets
    // the same answer only while the numbers agree.
    static_assert(kFieldIdRole == kIdRole && kFormatRole == kColumnFormatRole);
    m_doc.AddObserver(this);
}

CSecurityListModel::~CSecurityListModel() {
    m_doc.RemoveObserver(this);
}

// ---- Item model ---------------------------------------------------------------------

QVariant CSecurityListModel::data(const QModelIndex& index, int role) const {
    // This also refuses an index of another model or one with a parent, so the row and column
    // below need no range test of their own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CListRow& row = m_rows[static_cast<size_t>(index.row())];
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return row.cells[static_cast<size_t>(column)].text;
        case Qt::TextAlignmentRole:
            return static_cast<int>((m_columns[static_cast<size_t>(column)].format == kColumnRight
                                         ? Qt::AlignRight
                                         : Qt::AlignLeft) |
                                    Qt::AlignVCenter);
        case kIconRole:
            // Icon and overlay are stored per row and handed out with the first cell only, the
            // column that OnColumnMoved never lets move.
            return column == 0 ? QVariant(row.icon.icon) : QVariant();
        case kOverlayRole:
            return column == 0 ? QVariant(row.icon.overlay) : QVariant();
        case kFieldIdRole:
            return m_columns[static_cast<size_t>(column)].id;
        case kFormatRole:
            return m_columns[static_cast<size_t>(column)].format;
        default:
            return {};
    }
}

Qt::ItemFlags CSecurityListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The view decides which cells open an editor; a totals cell never does.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (GetStock(index.row()) != nullptr)
        f |= Qt::ItemIsEditable;
    return f;
}

// ---- Batch bookkeeping ------------------------------------------------------------

void CSecurityListModel::RowChanged(int row) {
    // Inside a reset or batch one signal at the end covers the row, so nothing is sent here.
    if (InReset() || m_bBatch || row < 0)
        return;
    const int last = GetColumnCount() - 1;
    if (last < 0) {
        emit dataChanged(index(row, 0), index(row, 0));
        return;
    }
    // The row and columns exist: the indexes are made directly, without the checks of
    // index(), since a quote hint comes for every answer.
    emit dataChanged(createIndex(row, 0), createIndex(row, last));
}

// A null stock makes the totals row. The row gets one cell per present column, since cells are
// found by column position; columns must therefore be set up before rows are appended.
int CSecurityListModel::AppendRow(CStockInfo* stock, const QString& text) {
    CListRow r;
    r.key = stock;
    r.cells.resize(m_columns.size());
    if (!r.cells.empty())
        r.cells[0].text = text;
    return InsertRowAt(static_cast<int>(m_rows.size()), std::move(r));
}

// ---- Columns --------------------------------------------------------------------------

void CSecurityListModel::SaveWidths() {
    if (CColumnProfile* profile = Profile())
        profile->SaveWidths(*this);
}

CColumnProfile* CSecurityListModel::Profile() const {
    // Null until a profile has been chosen; the methods here test for that on each use.
    return m_doc.GetCurrentProfile();
}

// `to` may equal the column count, to drop behind the last one: with 5 columns, `from` runs from 1
// to 4 and `to` from 1 to 5.
bool CSecurityListModel::OnColumnMoved(int from, int to) {
    const int count = GetColumnCount();
    // The first column stays first.
    if (from == 0 || to == 0 || from < 0 || from >= count || to < 0 || to > count ||
        !HeaderDropMoves(from, to))
        return false;
    // The profile moves its column while the model still has the old order. Its map is rebuilt
    // only after MoveColumnData, because it is made from the model's new order.
    if (CColumnProfile* profile = Profile())
        profile->MoveColumn(*this, from, to);
    MoveColumnData(from, to);
    if (CColumnProfile* profile = Profile())
        profile->RebuildColumnMap(*this);
    m_doc.SetModifiedFlag();
    // The sort itself is unchanged, but the sorted field may now stand at another position, so the
    // header mark has to follow.
    emit sortIndicatorChanged(GetSortListColumn(), IsSortAscending());
    return true;
}

// ---- Rows ---------------------------------------------------------------------------

CStockInfo* CSecurityListModel::GetStock(int row) const {
    // A null result for an existing row marks the totals row, which is stored with a null key.
    return RowKey(row);
}

QString CSecurityListModel::GetCellText(int row, int column) const {
    if (!IsCell(row, column))
        return {};
    return m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)].text;
}

CRowIcon CSecurityListModel::GetRowIcon(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return {};
    return m_rows[static_cast<size_t>(row)].icon;
}

// The row must exist; a field that is not shown as a column is passed over, so callers may name
// fields without checking the profile.
void CSecurityListModel::SetCellText(int row, const CStockInfo& stock, int fieldId) {
    const int column = GetListColumn(fieldId);
    if (column < 0)
        return;
    CListCell& cell = m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
    double value = 0;
    uint64_t key = kNoKey;
    // The cell remembers the bits of the number its text was made from. A price of 12.5 that
    // arrives again has the same bits and returns before any formatting. Fields without such a
    // number keep kNoKey and are formatted each time.
    if (GetListTextKey(stock, fieldId, value)) {
        key = std::bit_cast<uint64_t>(value);
        if (key == cell.key)
            return;  // made from the same value under the same settings
    }
    cell.key = key;
    stock.GetFieldText(fieldId, m_strBuffer, false, m_doc.GetFrame());
    // A cell's first text (every cell of a rebuild) gets storage of its exact size:
    // filling an empty string would reserve room to grow, which costs more and is
    // seldom used. Later texts of the cell reuse its storage when they fit.
    const auto size = static_cast<qsizetype>(m_strBuffer.size());
    if (cell.text.capacity() < size)
        cell.text = QString(size, Qt::Uninitialized);
    FromCp1252(m_strBuffer, cell.text);
}

// Must run before SetCellText. A cell key holds only the value, not the display settings or number
// form: if those change while the price stays 12.5, the key would still match and the old text
// would remain. Dropping the keys forces new text, but only when a hint next names the cell.
void CSecurityListModel::CheckRowKeys(int row, const CStockInfo& stock) {
    CListRow& r = m_rows[static_cast<size_t>(row)];
    const uint64_t display = ListDisplaySignature(m_doc.GetFrame());
    const unsigned form = ListNumberForm(stock);
    if (r.display != display || r.form != form) {
        for (CListCell& cell : r.cells)
            cell.key = kNoKey;
        r.display = display;
        r.form = form;
    }
}

void CSecurityListModel::SetItemIcon(int row, const CStockInfo& stock) {
    m_rows[static_cast<size_t>(row)].icon = ChooseRowIcon(stock);
}

bool CSecurityListModel::IsInDocument(const CStockInfo* stock) const {
    // The row map is asked first; only a security without a row is looked up in the document.
    return m_rowOf.contains(stock) || m_doc.IndexOfSymbol(stock) >= 0;
}

// m_contributors and m_contributorAt change together: the map gives each security's position in
// the vector. A call that changes nothing is harmless, so a security is not entered twice.
void CSecurityListModel::NoteContributor(CStockInfo* stock, bool listed) {
    const bool counts = listed && CountsInTotals(*stock);
    const auto it = m_contributorAt.constFind(stock);
    if (counts && it == m_contributorAt.cend()) {
        m_contributorAt.insert(stock, static_cast<int>(m_contributors.size()));
        m_contributors.push_back(stock);
    } else if (!counts && it != m_contributorAt.cend()) {
        // The last one takes the place of the one that goes.
        const int at = it.value();
        m_contributorAt.erase(it);
        CStockInfo* last = m_contributors.back();
        m_contributors.pop_back();
        if (last != stock) {
            m_contributors[static_cast<size_t>(at)] = last;
            m_contributorAt[last] = at;
        }
    }
}

void CSecurityListModel::UpdateItem(uint32_t hint, CStockInfo* stock) {
    if (stock == nullptr)
        return;
    const int category = m_doc.GetCurrentCategory();
    // kHintSizeList promises that the rows were cleared first. It skips the row lookup and the
    // document test, so the security is always treated as having no row yet.
    const bool justEmptied = (hint & kHintSizeList) != 0;
    // A security the document does not hold (a work copy) never gets a row; in "All
    // Symbols" that is the whole membership test.
    int row = justEmptied ? -1 : FindItemByData(stock);
    const bool in =
        (justEmptied || row >= 0 || IsInDocument(stock)) && IsInListCategory(*stock, category);
    // A security that no longer fits the category loses its row whatever the hint says. Without a
    // row, only its share in the totals is withdrawn.
    if ((hint & kHintRemove) || !in) {
        if (row >= 0) {
            m_pHost->RemoveTickerItem(stock);
            RemoveRow(row);
        }
        NoteContributor(stock, false);
    } else {
        // The mask leaves only the cell bits, so a rebuild's hint, which carries kHintSizeList and
        // kHintResort beside kHintRow, still takes the whole-row path.
        const uint32_t bits = hint & kHintRowBits;
        if (row < 0) {
            m_pHost->AddTickerItem(stock);
            // A new row shows at least its symbol; a hint for the whole row formats it
            // with the other cells below, so it is not made twice.
            row = AppendRow(stock, bits == kHintRow ? QString() : FromCp1252(stock->m_strSymbol));
        }
        CheckRowKeys(row, *stock);
        if (bits == kHintRow) {
            for (const CListColumn& c : m_columns)
                SetCellText(row, *stock, c.id);
            SetItemIcon(row, *stock);
        } else {
            if (bits & kHintSymbol)
                SetCellText(row, *stock, kFieldSymbol);
            if (bits & kHintName)
                SetCellText(row, *stock, kFieldName);
            if (bits & kHintPrice)
                SetCellText(row, *stock, kFieldPrice);
            if (bits & kHintIcon) {
                SetItemIcon(row, *stock);
                SetCellText(row, *stock, kFieldSymbol);
            }
        }
        RowChanged(row);
        NoteContributor(stock, true);
    }
    // A price hint for a security with 0 shares leaves the totals alone; with 100 shares it sums
    // them again. In a walk over 500 symbols the sum is made once, by the method that runs the
    // walk.
    if ((hint & (kHintRemove | kHintTotals)) || stock->GetTotalShares() != 0) {
        if (InReset() || m_bBatch)
            m_bTotalsDirty = true;
        else
            UpdateTotalsRow();
    }
}

// The totals row exists only while there are holdings: it is appended when the first appear,
// removed when the last go, and otherwise refilled in place.
void CSecurityListModel::UpdateTotalsRow() {
    const CListTotals totals = SumListTotals(m_contributors);
    int row = m_nTotalsRow;
    if (row >= 0 && !totals.holdings) {
        RemoveRow(row);
        return;
    }
    if (row < 0) {
        if (!totals.holdings)
            return;
        row = AppendRow(nullptr, QString::fromLatin1(kTotalsRowText));
    }
    CListRow& r = m_rows[static_cast<size_t>(row)];
    const IFrame& frame = m_doc.GetFrame();
    // Column 0 is left out because it holds the label, whatever field stands there.
    for (size_t c = 1; c < m_columns.size(); ++c)
        r.cells[c].text = FromCp1252(TotalsCellText(totals, m_columns[c].id, frame));
    if (!r.cells.empty())
        r.cells[0].text = QString::fromLatin1(kTotalsRowText);
    r.icon = CRowIcon{TotalsIcon(totals), kOverlayNone};
    RowChanged(row);
}

// Sums the securities that have rows, in row order, and leaves out the totals row by its null key.
std::string CSecurityListModel::GetTotalsText(int fieldId) const {
    std::vector<CStockInfo*> stocks;
    stocks.reserve(m_rows.size());
    for (const CListRow& r : m_rows) {
        if (r.key)
            stocks.push_back(r.key);
    }
    return CopiedTotalsText(stocks, fieldId, m_doc.GetFrame());
}

// ---- Hints --------------------------------------------------------------------------

void CSecurityListModel::OnUpdate(IDocObserver*, uint32_t hint, const CHintObject& object) {
    // A hint with kHintResort only sorts; its other bits and its object are not looked at.
    if (hint & kHintResort) {
        SortItems();
        return;
    }
    // Transactions have their own list; the rows of this one do not change.
    if (hint == kHintTransaction)
        return;
    // A null pointer of either kind counts as no object.
    if (HintStock(object) == nullptr && HintTransaction(object) == nullptr) {
        Rebuild(hint);
        return;
    }
    // For a transaction without a security this passes null, which UpdateItem ignores.
    UpdateItem(hint, HintStock(object));
}

void CSecurityListModel::Rebuild(uint32_t hint) {
    // Either everything is thrown away and made again inside a reset, or the rows stay and the
    // hint is applied to each symbol in turn.
    const bool everything = hint == kHintRebuildAll || (hint & kHintCategoryChanged);
    if (everything) {
        BeginReset();
        ClearRows();
        m_contributors.clear();
        m_contributorAt.clear();
        m_pHost->RemoveAllTickerItems();
        if (hint == kHintRebuildAll)
            m_pHost->FillCategoryCombo();
        else
            m_doc.SetModifiedFlag();
        // Columns must stand before the walk: rows get their cells from them, and SetCellText
        // drops fields without a column.
        SelectColumnProfile();
        // The incoming hint is replaced, so each UpdateItem below appends and fills a whole row,
        // and the sort follows the walk.
        hint = kHintSizeList | kHintResort | kHintRow;
    }
    const int count = m_doc.GetSymbolCount();
    if (count > 0) {
        // Rows are appended in document order; a reset (or one dataChanged for a walk
        // that keeps the rows) tells the view once.
        if (!everything)
            m_bBatch = true;
        if (hint & kHintSizeList)
            ReserveRows(count);
        for (int i = 0; i < count; ++i)
            UpdateItem(hint, m_doc.GetSymbol(i));
        // Done while m_bBatch is still set, so that the totals row sends no signal of its own and
        // is covered by the one below.
        if (m_bTotalsDirty) {
            m_bTotalsDirty = false;
            UpdateTotalsRow();
        }
        m_bBatch = false;
        if (!everything && !m_rows.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, std::max(0, GetColumnCount() - 1)));
        if (hint & kHintResort)
            SortItems();
    }
    if (everything)
        EndReset();
    if (everything)
        emit columnsRebuilt();
}

// ---- Profile ---------------------------------------------------------------------------

void CSecurityListModel::SelectColumnProfile() {
    // Profiles are found by category name. An unknown category id leaves the current profile as it
    // is.
    const int id = m_doc.GetCurrentCategory();
    std::string name;
    if (id == kCategoryAll) {
        name = kCategoryAllName;
    } else if (id == kCategoryPortfolio) {
        name = kCategoryPortfolioName;
    } else if (const CCategory* category = m_doc.GetCategory(id)) {
        name = category->m_strName;
    } else {
        return;
    }
    CColumnProfile* profile = m_doc.FindProfile(name);
    if (profile == nullptr) {
        profile = m_doc.AddProfile(name.c_str());
        // A category's first profile starts as a copy of the one for all symbols; that one itself,
        // or any made before it exists, gets the defaults.
        const CColumnProfile* all =
            name == kCategoryAllName ? nullptr : m_doc.FindProfile(kCategoryAllName);
        if (all)
            profile->CopyFrom(*all);
        else
            CLedgerwickDoc::InitProfile(profile);
    }
    CColumnProfile* current = m_doc.GetCurrentProfile();
    // The column test matters when the profile is already current but its columns have not been
    // put into the model yet.
    if (profile == current && GetColumnCount() > 0)
        return;
    BeginReset();
    // Widths are saved while the model still shows the old profile's columns; after the switch
    // they would be lost.
    if (current != nullptr && current != profile)
        current->SaveWidths(*this);
    m_doc.SetCurrentProfile(profile);
    CLedgerwickDoc::InitProfile(profile);
    profile->RemoveColumns(*this);
    profile->ApplyColumns(*this);
    EndReset();
    // Resets nest. Called from Rebuild, the outer reset is still open and the signal is left to
    // it, so listeners hear it once and see finished rows.
    if (!InReset())
        emit columnsRebuilt();
}

// Cells are stored by column position, so rows cannot survive a new set of columns. They are made
// again from the document, totalled and sorted within one reset.
void CSecurityListModel::RebuildColumns() {
    BeginReset();
    if (CColumnProfile* profile = Profile()) {
        profile->RemoveColumns(*this);
        profile->ApplyColumns(*this);
    }
    ClearRows();
    m_contributors.clear();
    m_contributorAt.clear();
    const int count = m_doc.GetSymbolCount();
    ReserveRows(count);
    for (int i = 0; i < count; ++i)
        UpdateItem(kHintSizeList | kHintRow, m_doc.GetSymbol(i));
    if (m_bTotalsDirty) {
        m_bTotalsDirty = false;
        UpdateTotalsRow();
    }
    SortItems();
    EndReset();
    emit columnsRebuilt();
}

// ---- Sorting ----------------------------------------------------------------------------

int CSecurityListModel::GetSortListColumn() const {
    const CColumnProfile* profile = Profile();
    // The profile keeps a field id, not a position; the result is negative when there is no
    // profile or the field is not shown.
    return profile ? GetListColumn(profile->m_nSortColumn) : -1;
}

bool CSecurityListModel::IsSortAscending() const {
    const CColumnProfile* profile = Profile();
    return profile == nullptr || profile->m_bSortAscending != 0;
}

void CSecurityListModel::SortItems() {
    const CColumnProfile* profile = Profile();
    // The rows stay put and the request is remembered, while the header already shows the chosen
    // column and direction.
    if (!m_bSortingAllowed) {
        m_bResortPending = true;
        emit sortIndicatorChanged(GetSortListColumn(), IsSortAscending());
        return;
    }
    if (profile != nullptr && !m_rows.empty()) {
        const int column = profile->m_nSortColumn;
        const bool up = profile->m_bSortAscending != 0;
        const int column2 = profile->m_nSortColumn2;
        const bool up2 = profile->m_bSortAscending2 != 0;
        const ListSortKind kind = GetListSortKind(column);
        const ListSortKind kind2 = GetListSortKind(column2);
        const size_t n = m_rows.size();
        // Keys are read once per row; the comparison then only reads them.
        std::vector<CListSortKey> keys(n), keys2;
        for (size_t i = 0; i < n; ++i) {
            if (m_rows[i].key)
                keys[i] = MakeListSortKey(*m_rows[i].key, column);
        }
        if (column2 != -1) {
            keys2.resize(n);
            for (size_t i = 0; i < n; ++i) {
                if (m_rows[i].key)
                    keys2[i] = MakeListSortKey(*m_rows[i].key, column2);
            }
        }
        // Holds old row numbers, so the keys need not move along. Values 30, 10, 20 sorted upwards
        // give 1, 2, 0.
        std::vector<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const bool ta = m_rows[static_cast<size_t>(a)].key == nullptr;
            const bool tb = m_rows[static_cast<size_t>(b)].key == nullptr;
            if (ta || tb)
                return !ta && tb;  // the totals row is last both ways
            int r = CompareListSortKeys(kind, keys[static_cast<size_t>(a)],
                                        keys[static_cast<size_t>(b)]);
            // Turning the sign keeps a tie at 0, so equal rows still go to the second column,
            // which has its own direction, and after that keep their present order.
            if (!up)
                r = -r;
            if (r == 0 && column2 != -1) {
                r = CompareListSortKeys(kind2, keys2[static_cast<size_t>(a)],
                                        keys2[static_cast<size_t>(b)]);
                if (!up2)
                    r = -r;
            }
            return r < 0;
        });
        ApplyRowOrder(order);
        StoreOrderInCategory();
    }
    m_bResortPending = false;
    emit sortIndicatorChanged(GetSortListColumn(), IsSortAscending());
}

void CSecurityListModel::SetSortColumn(int fieldId) {
    CColumnProfile* profile = Profile();
    if (profile == nullptr)
        return;
    // The same field again turns the direction; another field keeps it. From price descending,
    // choosing the name gives name descending.
    if (profile->m_nSortColumn == fieldId)
        profile->m_bSortAscending = profile->m_bSortAscending ? 0 : 1;
    else
        profile->m_nSortColumn = fieldId;
    m_doc.SetModifiedFlag();
    SortItems();
}

void CSecurityListModel::SetSortingAllowed(bool allowed) {
    // Allowing sorting does not run a pending sort; that needs a call to SortItems, which clears
    // m_bResortPending.
    m_bSortingAllowed = allowed;
}

void CSecurityListModel::StoreOrderInCategory() {
    StockList* list = m_doc.GetCategorySymbols(m_doc.GetCurrentCategory());
    if (list == nullptr)
        return;
    // The list's order first; members without a row (none, unless a hint was missed)
    // keep their place behind them, so the document never loses a security here.
    StockList order;
    order.reserve(list->size());
    for (const CListRow& r : m_rows) {
        if (r.key)
            order.push_back(r.key);
    }
    // Sizes are compared first because std::equal takes its length from `order` alone. For a list
    // A, B, C, D with rows C, A the result is C, A, B, D.
    if (order.size() != list->size() || !std::equal(order.begin(), order.end(), list->begin())) {
        const std::unordered_set<const CStockInfo*> listed(order.begin(), order.end());
        for (CStockInfo* s : *list) {
            if (!listed.count(s))
                order.push_back(s);
        }
        *list = std::move(order);
    }
}
