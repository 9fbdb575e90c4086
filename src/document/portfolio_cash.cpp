// Cash debits, credits, cash entries and typed values.
#include "document/portfolio_cash.h"

#include <cmath>
#include <map>
#include <memory>

#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"
#include "document/portfolio_entry.h"

namespace {

// Moves money in and out of cash accounts. An account's balance is its m_dPrice, and its first lot
// mirrors that price, so whatever changes one has to change the other. Debits and credits share
// one path with opposite signs: a zero or non-finite change is dropped before the chooser can ask
// anything. Typed values and cash entries are given their account and parse the text before they
// touch it. Each successful change ends by marking the document modified and telling the views.
CStockInfo* ChangeBalance(CLedgerwickDoc& doc, double delta, ICashAccountChooser* chooser) {
    if (delta == 0 || !std::isfinite(delta))
        return nullptr;
    CStockInfo* account = PickCashAccount(doc, chooser);
    if (!account)
        return nullptr;
    account->m_dPrice += delta;
    if (CPurchaseRecord* first = account->GetPurchaseRecord(0))
        first->m_dPrice = account->m_dPrice;
    doc.SetModifiedFlag();
    doc.UpdateAllViews(nullptr, kHintRow, account);
    return account;
}

// Parses into a local, so the caller's variable keeps its value on failure. An infinity or NaN let
// into a balance would survive every later addition.
bool ReadAmount(const std::string& text, double& out) {
    double value = 0;
    if (!ParseNumber(text, 0, value, true) || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

}  // namespace

CStockInfo* PickCashAccount(CLedgerwickDoc& doc, ICashAccountChooser* chooser) {
    StockList accounts;
    doc.GetCashSymbols(accounts);
    if (accounts.empty())
        return nullptr;
    if (accounts.size() == 1)
        return accounts.front();
    // Listed by symbol; of two accounts with one symbol the first counts.
    std::map<std::string, CStockInfo*> bySymbol;
    for (CStockInfo* account : accounts)
        bySymbol.emplace(account->m_strSymbol, account);
    std::vector<std::string> symbols;
    for (const auto& [symbol, account] : bySymbol)
        symbols.push_back(symbol);
    if (!chooser)
        return nullptr;
    const std::string chosen = chooser->ChooseCashAccount(symbols);
    const auto it = bySymbol.find(chosen);
    return chosen.empty() || it == bySymbol.end() ? nullptr : it->second;
}

// The amount may be negative: when an edited purchase gets 105 cheaper, -105 comes in and the
// balance rises by 105.
CStockInfo* DebitCashAccount(CLedgerwickDoc& doc, double amount, ICashAccountChooser* chooser) {
    return ChangeBalance(doc, -amount, chooser);
}

CStockInfo* CreditCashSymbol(CLedgerwickDoc& doc, double amount, ICashAccountChooser* chooser) {
    return ChangeBalance(doc, amount, chooser);
}

bool SetSecurityValue(CLedgerwickDoc& doc, CStockInfo& stock, const std::string& text) {
    double value = 0;
    if (!ReadAmount(text, value))
        return false;
    stock.m_dPrice = value;
    if (stock.IsCashAccount()) {
        if (stock.m_purchases.empty())
            stock.m_purchases.push_back(std::make_unique<CPurchaseRecord>());
        CPurchaseRecord& first = *stock.m_purchases.front();
        first.m_dPrice = value;
        // With one share, shares x price equals the balance.
        first.m_dShares = 1;
    }
    // The totals, the ticker and the save prompt follow a new value.
    doc.SetModifiedFlag();
    doc.UpdateAllViews(nullptr, kHintRowAndTotals, &stock);
    return true;
}

bool RecordCashEntry(CLedgerwickDoc& doc, CStockInfo& account, int32_t kind,
                     const std::string& amount, int64_t date) {
    // The range test relies on the four cash kinds having consecutive values.
    if (kind < kTransDividend || kind > kTransWithdraw)
        return false;
    double value = 0;
    if (!ReadAmount(amount, value))
        return false;
    auto t = std::make_unique<CTransaction>();
    t->m_tDate = date;
    t->m_strSymbol = account.m_strSymbol;
    t->m_nKind = kind;
    t->m_dPrice = value;
    t->m_tEntry = doc.NewEntryTime();
    AddEntryTransaction(doc, std::move(t));
    // The transaction keeps the amount as typed and its kind gives the direction: a withdrawal of
    // 250 from 1000 records 250 and leaves 750.
    account.m_dPrice += kind == kTransWithdraw ? -value : value;
    // Only a cash account's lot mirrors the balance; a security's lot holds its purchase price.
    if (account.IsCashAccount()) {
        if (CPurchaseRecord* first = account.GetPurchaseRecord(0))
            first->m_dPrice = account.m_dPrice;
    }
    doc.SetModifiedFlag();
    doc.UpdateAllViews(nullptr, kHintRow, &account);
    return true;
}
