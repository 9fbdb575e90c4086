/*
 * Shows the document's current category as a read-only table. The model copies the category's
 * security pointers into m_rows, indexes them by row in m_rowOf, and asks a security for its text
 * when a cell is drawn. Document notifications arrive in OnUpdate, which either repeats Reload or
 * signals one changed row. The rows do not own the securities, so a removal has to reach the model
 * before a pointer goes stale.
 */
#include "mainframe/plain_list.h"

#include <QHeaderView>

#include <iterator>

#include "document/column_defaults.h"
#include "document/ledgerwick_doc.h"
#include "document/stock_fields.h"
#include "document/stock_info.h"
#include "platform/qt/cp1252.h"

namespace {

// The position in this array is the column number. data, headerData and the width table in
// CPlainList all go by it, so a column added or moved here needs its width changed at the same
// place there.
constexpr int kColumns[] = {kFieldSymbol,        kFieldName,   kFieldPrice,     kFieldChange,
                            kFieldPercentChange, kFieldVolume, kFieldLastUpdate};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

}  // namespace

CPlainListModel::CPlainListModel(CLedgerwickDoc& doc, const IFrame& frame, QObject* parent)
    : QAbstractTableModel(parent), m_doc(doc), m_frame(frame) {
    m_doc.AddObserver(this);
    Reload();
}

CPlainListModel::~CPlainListModel() {
    m_doc.RemoveObserver(this);
}

int CPlainListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CPlainListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CPlainListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount)
        return {};
    const int field = kColumns[index.column()];
    if (role == Qt::TextAlignmentRole) {
        if (field == kFieldSymbol || field == kFieldName)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    return FromCp1252(m_rows[index.row()]->GetFieldText(field, false, m_frame));
}

QVariant CPlainListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A field without a default caption gets its number as the heading.
    for (const ColumnDefault& column : StockColumnDefaults())
        if (column.m_nFieldId == kColumns[section])
            return FromCp1252(column.m_pszCaption);
    return QString::number(kColumns[section]);
}

CStockInfo* CPlainListModel::StockAt(int row) const {
    return row >= 0 && row < rowCount() ? m_rows[row] : nullptr;
}

// The reset brackets the change of both containers, so views drop their old indexes along with the
// old rows. A category without a list leaves the table empty. m_rowOf must be rebuilt with m_rows,
// since OnUpdate turns its numbers straight into model indexes.
void CPlainListModel::Reload() {
    beginResetModel();
    m_rows.clear();
    m_rowOf.clear();
    if (const StockList* list = m_doc.GetCategorySymbols(m_doc.GetCurrentCategory()))
        m_rows.assign(list->begin(), list->end());
    m_rowOf.reserve(m_rows.size());
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
        m_rowOf.emplace(m_rows[i], i);
    endResetModel();
}

void CPlainListModel::OnUpdate(IDocObserver*, uint32_t hint, const CHintObject& object) {
    const CStockInfo* stock = HintStock(object);
    // Tested before the map is used, because after a removal or a category change the rows may no
    // longer match the document.
    if (hint == kHintRebuildAll || (hint & (kHintRemove | kHintCategoryChanged | kHintSizeList))) {
        Reload();
        return;
    }
    if (stock == nullptr || !(hint & kHintRowBits))
        return;
    const auto it = m_rowOf.find(stock);
    if (it == m_rowOf.end()) {
        // A security new to the current category.
        const StockList* list = m_doc.GetCategorySymbols(m_doc.GetCurrentCategory());
        // Only the sizes are compared: with 12 rows shown and 13 in the list the table reloads,
        // while at 12 and 12 the update is ignored.
        if (list != nullptr && list->size() != m_rows.size())
            Reload();
        return;
    }
    emit dataChanged(index(it->second, 0), index(it->second, kColumnCount - 1));
}

CPlainList::CPlainList(CLedgerwickDoc& doc, const IFrame& frame, QWidget* parent)
    : QTableView(parent), m_pModel(new CPlainListModel(doc, frame, this)) {
    setModel(m_pModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
    setShowGrid(false);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    const int widths[kColumnCount] = {90, 220, 90, 80, 80, 100, 110};
    for (int c = 0; c < kColumnCount; ++c)
        setColumnWidth(c, widths[c]);
}
