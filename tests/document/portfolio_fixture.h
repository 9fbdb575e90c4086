// A document with one security and scripted choosers for the portfolio operation tests:
// lots are made in a line, the choosers answer from queues and record what they were
// offered, and the whole state (lots, journal, balances) can be copied and compared
// to prove that a refused or cancelled entry changed nothing.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "document/doc_test_support.h"
#include "document/ledgerwick_doc.h"
#include "document/portfolio_cash.h"
#include "document/portfolio_sale.h"
#include "fakes/fake_frame.h"
#include "fakes/recording_observer.h"

// Replaces the lot and cash-account choosers with scripted ones and sets up a document holding
// ACME at a price of 10. The lot chooser uses up its answers one by one, while the cash chooser
// repeats its answer until a test changes it; both record each offer. PortfolioTest joins frame,
// document and observer, and its helpers add lots and accounts directly, without journal entries.
// State() copies lots, journal and balances so that a test can compare before and after.
class CScriptedLotChooser : public ILotChooser {
public:
    int ChooseLot(const std::vector<std::string>& lots) override {
        m_offers.push_back(lots);
        // An empty queue answers -1, which RecordSale takes as Cancel, so an unplanned question
        // shows up as a cancelled sale.
        if (m_answers.empty())
            return -1;
        const int a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    std::deque<int> m_answers;
    std::vector<std::vector<std::string>> m_offers;
};

class CScriptedCashChooser : public ICashAccountChooser {
public:
    std::string ChooseCashAccount(const std::vector<std::string>& symbols) override {
        m_offers.push_back(symbols);
        // Not used up by the call. Left empty, it names no account, so a test that sets no answer
        // plays the user who cancels.
        return m_answer;
    }
    std::string m_answer;
    std::vector<std::vector<std::string>> m_offers;
};

// Everything a portfolio operation may change, for before/after comparisons.
struct CPortfolioState {
    // Shares, price, date, commission, stamp: the order must match the emplace_back in State().
    std::vector<std::tuple<double, double, int64_t, double, int64_t>> lots;
    std::vector<std::tuple<int32_t, double, double, double, double, int64_t, int64_t>> journal;
    std::vector<double> balances;
    // Compares doubles exactly, which suits values that must not have been touched at all.
    bool operator==(const CPortfolioState&) const = default;
};

class PortfolioTest : public ::testing::Test {
protected:
    PortfolioTest() {
        frame.m_tTick = Local(2024, 3, 1, 9);
        doc.OnNewDocument();
        stock = doc.GetSymbol(doc.AddSymbol("ACME"));
        stock->m_dPrice = 10;
        // Attached last, so no call from the setup above is recorded.
        doc.AddObserver(&observer);
    }
    // The observer is declared after the document and so destroyed first; without this the
    // document would keep a pointer to a dead object.
    ~PortfolioTest() override { doc.RemoveObserver(&observer); }

    // Makes a lot without its Buy; a test that needs the pair adds the transaction itself.
    // Negative shares make a short lot, and a date of 0 means 2 January 2024.
    CPurchaseRecord* AddLot(double shares, double price, int64_t date = 0, double commission = 0) {
        auto lot = std::make_unique<CPurchaseRecord>();
        lot->m_dShares = shares;
        lot->m_dPrice = price;
        lot->m_dCommission = commission;
        lot->m_tDate = date ? date : Local(2024, 1, 2);
        lot->m_tEntry = doc.NewEntryTime();
        // Taken before the move; it stays usable only while the lot remains in m_purchases.
        CPurchaseRecord* p = lot.get();
        stock->m_purchases.push_back(std::move(lot));
        return p;
    }
    CStockInfo* AddCash(const std::string& symbol, double balance) {
        CStockInfo* cash = doc.GetSymbol(doc.AddSymbol(symbol));
        cash->m_dPrice = balance;
        return cash;
    }
    CPortfolioState State() const {
        CPortfolioState s;
        for (int i = 0; i < doc.GetSymbolCount(); ++i) {
            const CStockInfo* st = doc.GetSymbol(i);
            s.balances.push_back(st->m_dPrice);
            for (const auto& l : st->m_purchases) {
                s.lots.emplace_back(l->m_dShares, l->m_dPrice, l->m_tDate, l->m_dCommission,
                                    l->m_tEntry);
            }
        }
        for (int i = 0; i < doc.GetTransactionCount(); ++i) {
            const CTransaction* t = doc.GetTransaction(i);
            s.journal.emplace_back(t->m_nKind, t->m_dShares, t->m_dPrice, t->m_dBasis,
                                   t->m_dCommission, t->m_tDate, t->m_tEntry);
        }
        return s;
    }
    std::vector<CTransaction*> Journal() const {
        std::vector<CTransaction*> out;
        for (int i = 0; i < doc.GetTransactionCount(); ++i)
            out.push_back(doc.GetTransaction(i));
        return out;
    }

    CFakeFrame frame;
    // Must follow frame, which it is constructed with and which has to outlive it.
    CLedgerwickDoc doc{frame};
    CStockInfo* stock = nullptr;
    CRecordingObserver observer;
    CScriptedLotChooser lots;
    CScriptedCashChooser cash;
};
