// The securities pane until the full list view exists: a read-only table of the
// current category's securities with seven columns (symbol, name, price, change,
// percent change, volume, last update). Texts come from the security's field texts
// on demand, so only visible rows cost anything; changed rows are found through a map.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <unordered_map>

#include "document/doc_observer.h"

class CLedgerwickDoc;
class CStockInfo;
class IFrame;

class CPlainListModel : public QAbstractTableModel, public IDocObserver {
    Q_OBJECT
public:
    CPlainListModel(CLedgerwickDoc& doc, const IFrame& frame, QObject* parent = nullptr);
    ~CPlainListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void OnUpdate(IDocObserver* sender, uint32_t hint, const CHintObject& object) override;
    // Rebuilds the rows from the document's current category.
    void Reload();
    CStockInfo* StockAt(int row) const;

private:
    CLedgerwickDoc& m_doc;
    const IFrame& m_frame;
    std::vector<CStockInfo*> m_rows;
    std::unordered_map<const CStockInfo*, int> m_rowOf;
};

class CPlainList : public QTableView {
    Q_OBJECT
public:
    CPlainList(CLedgerwickDoc& doc, const IFrame& frame, QWidget* parent = nullptr);
    CPlainListModel* Model() const { return m_pModel; }

private:
    CPlainListModel* m_pModel;
};
