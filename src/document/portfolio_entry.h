// The rules shared by the purchase, sale, split and cash entries: one zero test for
// share counts, the commission in its amount or percent form, the reading and
// checking of the typed numbers, the dates a stored time can hold, and the texts the
// entry windows show for numbers and lots.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CLedgerwickDoc;
class CPurchaseRecord;
class CStockInfo;
class CTransaction;
class IFrame;

// Share counts closer to zero than this count as zero everywhere: every loop and
// check of the lots uses it, so 0.1 + 0.2 sold as 0.3 leaves no lot of 5e-17 shares.
inline constexpr double kShareEpsilon = 1e-9;
bool IsZeroShares(double shares);

// Which entry the typed numbers are for: the check of the shares and the total differ.
enum class EEntryKind {
    kPurchase,   // shares above zero; total = price x shares + commission
    kSale,       // shares above zero; net = price x shares - commission
    kShortSale,  // shares above or below zero; net = commission - |shares| x price
};

// The commission text: "2%" (longer than one character, ending in "%") is a percentage
// of |shares| x price; anything else is the amount itself.
struct CCommission {
    double amount = 0;     // the money charged
    bool percent = false;  // typed as a percentage
    double other = 0;      // the other form: the amount of a percentage, or the percentage
};
CCommission ComputeCommission(const std::string& text, double number, double shares, double price);

// The typed numbers of an entry and what follows from them.
struct CEntryValues {
    bool valid = false;  // every text parses and the numbers are in range
    double shares = 0;
    double price = 0;
    double commission = 0;  // the number typed
    CCommission charge;     // the commission in money
    double total = 0;       // purchase: the cost; sales: the net sale
};
CEntryValues EvaluateEntry(const std::string& shares, const std::string& price,
                           const std::string& commission, EEntryKind kind);

// The entry window's texts for the values: the commission's other form (amount, or
// percentage followed by "%") and the total ("Invalid" while the entries are not valid),
// both in the user's price format.
struct CEntryTexts {
    std::string otherForm;
    std::string total;
};
CEntryTexts FormatEntry(const CEntryValues& values, const CStockInfo& stock, const IFrame& frame);

// A price or commission in the user's price format, and shares with two decimals and
// never as a fraction; "0" where the number formatter would show nothing, so the
// text always reads back as the number.
std::string FormatEntryPrice(double value, const CStockInfo& stock, const IFrame& frame);
std::string FormatEntryShares(double value, const CStockInfo& stock, const IFrame& frame);

// Local midnight of a calendar date, when a stored 32-bit time can hold it (from 1970
// to early 2106); false for any other date and for dates that do not exist.
bool EntryDateToTime(int year, int month, int day, int64_t& time);
// The calendar date of a time, for showing it in a date control; false when the time
// cannot be converted.
bool TimeToEntryDate(int64_t time, int& year, int& month, int& day);

// A lot as the lot chooser lists it: "date (shares @ price)", the date as "%m/%d/%y"
// and both numbers in the user's price format.
std::string FormatLotChoice(const CPurchaseRecord& lot, const CStockInfo& stock,
                            const IFrame& frame);

// Tells the views that the journal's transaction `t` was added or changed.
void AnnounceTransaction(CLedgerwickDoc& doc, CTransaction* t);
// Adds `t` to the journal in date order and tells the views; the transaction added.
CTransaction* AddEntryTransaction(CLedgerwickDoc& doc, std::unique_ptr<CTransaction> t);
