// Cash accounts as the portfolio entries use them: the debit of a purchase and the
// credit of a sale go to the only cash account, or to the one the user picks; cash
// entries (dividend, interest, deposit, withdrawal) and a typed value set a balance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CLedgerwickDoc;
class CStockInfo;

// Asks which cash account to use; the entry windows implement it with the Select
// dialog. `symbols` are sorted; the answer is the chosen symbol, "" for none.
class ICashAccountChooser {
public:
    virtual ~ICashAccountChooser() = default;
    virtual std::string ChooseCashAccount(const std::vector<std::string>& symbols) = 0;
};

// The cash account to debit or credit: none without cash accounts, the only one, or
// the one chosen (null when the choice is cancelled or names no account).
CStockInfo* PickCashAccount(CLedgerwickDoc& doc, ICashAccountChooser* chooser);

// Lowers (raises) the picked account's balance by the amount; its first lot takes
// the new balance; the account's row is redrawn. Returns the account, null when none
// was changed. A zero or non-finite amount changes nothing and asks nothing.
CStockInfo* DebitCashAccount(CLedgerwickDoc& doc, double amount, ICashAccountChooser* chooser);
CStockInfo* CreditCashSymbol(CLedgerwickDoc& doc, double amount, ICashAccountChooser* chooser);

// Sets a cash account's balance or a security's price from a typed value; a cash
// account's first lot (made when missing) holds the balance with one share. False,
// with nothing changed, when the text does not hold a number.
bool SetSecurityValue(CLedgerwickDoc& doc, CStockInfo& stock, const std::string& text);

// A dividend, interest, deposit or withdrawal (transaction kinds 5 to 8) of the typed
// amount on `date` for the account: one transaction, and the balance raised (lowered
// for a withdrawal). False, with nothing recorded, when the amount does not parse or
// the kind is not one of these.
bool RecordCashEntry(CLedgerwickDoc& doc, CStockInfo& account, int32_t kind,
                     const std::string& amount, int64_t date);
