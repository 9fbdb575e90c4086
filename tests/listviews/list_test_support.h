// A small document for the list tests and a recorder of what a model tells its views.
#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <memory>
#include <string>
#include <vector>

#include "document/ledgerwick_doc.h"
#include "document/purchase_record.h"
#include "fakes/fake_frame.h"
#include "fakes/recording_observer.h"
#include "listviews/security_list_model.h"

// Supplies list tests with a filled document and with recorders for what a model or view reports.
// CListFixture's constructor puts the securities, one lot and the category into the document, so a
// view or model that a derived test builds afterwards starts with data. CModelRecorder listens to
// one model's signals, while CRecordingHost takes a host's calls directly; both accumulate over a
// test.
inline void AddLot(CStockInfo& s, double shares, double price, double commission = 0) {
    auto lot = std::make_unique<CPurchaseRecord>();
    lot->m_dShares = shares;
    lot->m_dPrice = price;
    lot->m_dCommission = commission;
    s.m_purchases.push_back(std::move(lot));
}

// Every change a model announces, counted by kind; dataChanged keeps its rows.
class CModelRecorder : public QObject {
public:
    // Passing this as the context object ends the connections when the recorder is destroyed, so
    // it may go before the model.
    explicit CModelRecorder(QAbstractItemModel& model) {
        connect(&model, &QAbstractItemModel::modelReset, this, [this] { ++resets; });
        connect(&model, &QAbstractItemModel::layoutChanged, this, [this] { ++layouts; });
        // Counts rows, not signals: last is inclusive, so one insertion of rows 2 to 4 adds 4 - 2
        // + 1 = 3.
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) { removed += last - first + 1; });
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& a, const QModelIndex& b) {
                    changed.push_back({a.row(), b.row()});
                });
    }
    // Call it after the setup steps so that the counts cover only the action under test.
    void Clear() {
        resets = layouts = inserted = removed = 0;
        changed.clear();
    }
    int resets = 0, layouts = 0, inserted = 0, removed = 0;
    std::vector<std::pair<int, int>> changed;
};

// A host that records the ticker and combo calls.
class CRecordingHost : public IListHost {
public:
    void AddTickerItem(CStockInfo* s) override { added.push_back(s); }
    void RemoveTickerItem(CStockInfo* s) override { removedItems.push_back(s); }
    void RemoveAllTickerItems() override { ++clears; }
    void FillCategoryCombo() override { ++comboFills; }
    // Borrowed pointers in call order, with repeats kept.
    std::vector<CStockInfo*> added, removedItems;
    int clears = 0, comboFills = 0;
};

// Five securities: IBM and MSFT quoted, MSFT holding shares, T alerted, XYZ unknown,
// a cash account; user category "Tech" (100) holds IBM and MSFT.
class CListFixture {
public:
    CListFixture() {
        frame.m_settings.m_nShowZero = 0;
        ibm = Add("IBM", 120.5, 1.5);
        msft = Add("MSFT", 30, -0.25);
        t = Add("T", 20, 0);
        xyz = Add("XYZ", 0, 0);
        cash = Add("@CASH", 1000, 0);
        AddLot(*msft, 10, 25, 7);
        t->m_bAlertActive = true;
        xyz->m_bUnknown = true;
        // AddLot only appends to the security and tells the document nothing, so the rebuild
        // follows it.
        doc.RebuildPortfolio();
        const int tech = doc.AddCategory("Tech");
        doc.AddSymbolToCategory(ibm, tech);
        doc.AddSymbolToCategory(msft, tech);
        // Comes last because the setup itself may mark the document; a test can then attribute a
        // set flag to its own action.
        doc.SetModifiedFlag(false);
    }
    // Ownership moves to the document; the returned pointer only borrows the security.
    CStockInfo* Add(const std::string& symbol, double price, double change) {
        auto s = std::make_unique<CStockInfo>(symbol);
        s->m_dPrice = price;
        s->m_dChange = change;
        return doc.AppendSymbol(std::move(s));
    }
    // Reads the first column in display order, so a "=TOTAL" row is included when the model shows
    // one.
    std::vector<std::string> Symbols(const CSecurityListModel& model) const {
        std::vector<std::string> out;
        for (int r = 0; r < model.rowCount(); ++r)
            out.push_back(model.GetCellText(r, 0).toStdString());
        return out;
    }
    // Must stay declared before doc, which is constructed from it and destroyed first.
    CFakeFrame frame;
    CLedgerwickDoc doc{frame};
    CStockInfo *ibm, *msft, *t, *xyz, *cash;
};
