// The Purchase, Sale, Split and Set Value dialogs offscreen: OK enabling, "Invalid"
// totals, the 524 and 511 paths, the choosers through the Select dialog, and what a
// confirmed entry records.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/date_edit.h"
#include "dialogs/purchase_dlg.h"
#include "dialogs/sale_dlg.h"
#include "dialogs/set_value_dlg.h"
#include "dialogs/split_dlg.h"
#include "document/doc_test_support.h"
#include "document/ledgerwick_doc.h"
#include "fakes/fake_frame.h"
#include "select_script.h"

namespace {

// Checks the entry dialogs by typing into their controls and then reading what they leave behind.
// The fixture supplies a fixed clock, a document and one stock, ACME at a price of 10. A test sets
// a dialog's inputs, such as m_pLot, before OnInitDialog(), which fills the controls from them,
// and then edits and calls OnOK(). A refused entry leaves the dialog visible and adds its message
// to frame.m_questions, while an accepted one closes it and changes the stock, the document's
// transactions or the dialog's own fields.
class EntryDlgTest : public ::testing::Test {
protected:
    EntryDlgTest() {
        // This moment is the "today" the dialogs open with, hence the 3/15/2024 expected below.
        // Two decimals and no thousands separator fix the form of the amounts, such as 1020.00.
        frame.m_tTick = Local(2024, 3, 15, 10);
        frame.m_settings.m_nPrecision = 2;
        frame.m_settings.m_nThousands = 0;
        doc.OnNewDocument();
        stock = doc.GetSymbol(doc.AddSymbol("ACME"));
        // Markup in the name shows whether a label would interpret it as rich text.
        stock->m_strName = "<b>Acme</b> & Co";
        stock->m_dPrice = 10;
    }
    CPurchaseRecord* AddLot(double shares, double price) {
        auto lot = std::make_unique<CPurchaseRecord>();
        lot->m_dShares = shares;
        lot->m_dPrice = price;
        lot->m_tDate = Local(2024, 1, 2);
        lot->m_tEntry = doc.NewEntryTime();
        stock->m_purchases.push_back(std::move(lot));
        // The stock owns the lot. The pointer handed out survives later calls, because a growing
        // list moves the owning pointers and not the records.
        return stock->m_purchases.back().get();
    }
    CStockInfo* AddCash(const char* symbol, double balance) {
        CStockInfo* cash = doc.GetSymbol(doc.AddSymbol(symbol));
        // An account's balance is held as its price, so a debit shows up as a lower m_dPrice.
        cash->m_dPrice = balance;
        return cash;
    }
    static void Type(QLineEdit* edit, const QString& text) {
        // Selecting everything makes the first key replace the old text. Key events are sent
        // instead of setText() so that the edit reacts as it does to a user, including the signals
        // Qt emits only for typing.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    CFakeFrame frame;
    CLedgerwickDoc doc{frame};
    CStockInfo* stock = nullptr;
};

TEST_F(EntryDlgTest, PurchaseOpensWithOkDisabledAndShowsTotalsAsTyped) {
    frame.m_settings.m_strCommission = "2%";
    CPurchaseDlg dlg(doc, *stock, frame);
    dlg.OnInitDialog();
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Purchase");
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    EXPECT_EQ(dlg.DateEdit()->Text(), "3/15/2024");
    EXPECT_EQ(dlg.SharesEdit()->text(), "0");
    EXPECT_EQ(dlg.PriceEdit()->text(), "10.00");
    EXPECT_EQ(dlg.CommissionEdit()->text(), "2%");
    EXPECT_EQ(dlg.TotalText()->text(), "Invalid");
    // Every label that shows data is plain text.
    for (QLabel* label : dlg.findChildren<QLabel*>()) {
        if (!label->objectName().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    }
    EXPECT_EQ(dlg.findChild<QLabel*>("name")->text(), "<b>Acme</b> & Co");

    Type(dlg.SharesEdit(), "100");
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    // The field next to the commission shows it in the other form: 2% of 100 * 10 is 20.00, and
    // the amount 9.95 typed below becomes a percentage. The total adds the commission, 1000 + 20.
    EXPECT_EQ(dlg.OtherFormText()->text(), "20.00");
    EXPECT_EQ(dlg.TotalText()->text(), "1020.00");
    Type(dlg.CommissionEdit(), "9.95");
    EXPECT_EQ(dlg.OtherFormText()->text(), "0.99%");  // 0.995 in two decimals
    // A price below zero makes the total invalid and takes OK away again, even though it was
    // enabled a moment ago.
    Type(dlg.PriceEdit(), "-1");
    EXPECT_EQ(dlg.TotalText()->text(), "Invalid");
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    // A date change does not enable OK while an entry is invalid.
    QTest::keyClick(dlg.DateEdit()->LineEdit(), Qt::Key_Up);
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    Type(dlg.PriceEdit(), "10");
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
}

TEST_F(EntryDlgTest, PurchaseRecordsTheLotAndDebitsTheChosenAccount) {
    CStockInfo* a = AddCash("@A", 5000);
    CStockInfo* b = AddCash("@B", 5000);
    CPurchaseDlg dlg(doc, *stock, frame);
    dlg.OnInitDialog();
    dlg.show();
    Type(dlg.SharesEdit(), "100");
    Type(dlg.CommissionEdit(), "2%");
    // Has to exist before OnOK(), which opens the Select dialog modally and does not return until
    // it is answered. The 1 picks the second line, @B.
    CSelectScript script({1});
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(script.m_offers.size(), 1u);
    EXPECT_EQ(script.m_offers[0], (QStringList{"@A", "@B"}));
    EXPECT_EQ(script.m_titles[0], "Select");
    EXPECT_DOUBLE_EQ(a->m_dPrice, 5000);
    // The account pays for the shares and the commission: 5000 - (100 * 10 + 20) = 3980.
    EXPECT_DOUBLE_EQ(b->m_dPrice, 3980);
    ASSERT_EQ(stock->m_purchases.size(), 1u);
    // The lot keeps the day alone; the clock's 10:00 is dropped.
    EXPECT_EQ(stock->m_purchases[0]->m_tDate, Local(2024, 3, 15));
    // The lot stores the commission as an amount, 2% of 1000, while the setting checked below
    // keeps the text as typed.
    EXPECT_DOUBLE_EQ(stock->m_purchases[0]->m_dCommission, 20);
    EXPECT_EQ(frame.m_settings.m_strCommission, "2%");
}

TEST_F(EntryDlgTest, PurchaseDateAStoredTimeCannotHoldGives511) {
    CPurchaseDlg dlg(doc, *stock, frame);
    dlg.OnInitDialog();
    dlg.open();
    Type(dlg.SharesEdit(), "100");
    // The date control itself accepts a day before 1970, so the refusal has to come from OnOK(),
    // before any lot is added.
    ASSERT_TRUE(dlg.DateEdit()->SetDate(1969, 7, 20));
    dlg.OnOK();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(frame.m_questions.size(), 1u);
    EXPECT_EQ(frame.m_questions[0], "Invalid time value entered");
    EXPECT_TRUE(stock->m_purchases.empty());
}

TEST_F(EntryDlgTest, EditPurchaseShowsTheLot) {
    CPurchaseRecord* lot = AddLot(100, 12.5);
    lot->m_dCommission = 5;
    CPurchaseDlg dlg(doc, *stock, frame);
    dlg.m_pLot = lot;
    dlg.m_bEditCaption = true;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), "Edit Purchase");
    EXPECT_EQ(dlg.DateEdit()->Text(), "1/2/2024");
    EXPECT_EQ(dlg.SharesEdit()->text(), "100.00");
    EXPECT_EQ(dlg.PriceEdit()->text(), "12.50");
    EXPECT_EQ(dlg.CommissionEdit()->text(), "5.00");
    // The lot's cost plus its commission: 100 * 12.5 + 5.
    EXPECT_EQ(dlg.TotalText()->text(), "1255.00");
    EXPECT_EQ(dlg.SharesEdit()->maxLength(), 16);
}

TEST_F(EntryDlgTest, SaleOfMoreThanHeldGives524AndStaysOpen) {
    AddLot(100, 10);
    CSaleDlg dlg(doc, *stock, frame);
    dlg.OnInitDialog();
    dlg.open();
    EXPECT_EQ(dlg.windowTitle(), "Sale");
    EXPECT_EQ(dlg.SharesHeldText()->text(), "100.00");
    EXPECT_EQ(dlg.NetSaleText()->text(), "Invalid");
    Type(dlg.SharesEdit(), "150");
    Type(dlg.CommissionEdit(), "0");
    // Typing more shares than are held leaves OK enabled; the number held is compared only in
    // OnOK(), which refuses before it touches the lot or records a transaction.
    ASSERT_TRUE(dlg.OkButton()->isEnabled());
    dlg.OnOK();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(frame.m_questions.size(), 1u);
    EXPECT_EQ(frame.m_questions[0], "Can not sell more shares than are held");
    EXPECT_EQ(doc.GetTransactionCount(), 0);
    EXPECT_DOUBLE_EQ(stock->m_purchases[0]->m_dShares, 100);
}

TEST_F(EntryDlgTest, SaleAsksForTheLotAndCancelKeepsTheDialogOpenWithNothingChanged) {
    AddLot(100, 10);
    AddLot(100, 12);
    CSaleDlg dlg(doc, *stock, frame);
    dlg.OnInitDialog();
    dlg.open();
    Type(dlg.SharesEdit(), "150");
    Type(dlg.PriceEdit(), "15");
    Type(dlg.CommissionEdit(), "1%");
    EXPECT_EQ(dlg.OtherFormText()->text(), "22.50");
    // A sale subtracts the commission where a purchase adds it: 150 * 15 = 2250, less 1% or 22.50,
    // leaves 2227.50.
    EXPECT_EQ(dlg.NetSaleText()->text(), "2227.50");
    {
        // The block ends this script before the next one is made, so two scripts never compete for
        // the same Select dialog. The -1 cancels the choice.
        CSelectScript script({-1});
        dlg.OnOK();
        ASSERT_EQ(script.m_offers.size(), 1u);
        EXPECT_EQ(script.m_offers[0],
                  (QStringList{"01/02/24 (100.00 @ 10.00)", "01/02/24 (100.00 @ 12.00)"}));
    }
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(doc.GetTransactionCount(), 0);
    // Picks the second lot, bought at 12. It covers 100 of the 150 shares and the other lot gives
    // the remaining 50, so one sale records two transactions, the chosen lot's first.
    CSelectScript script({1});
    dlg.OnOK();
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_EQ(doc.GetTransactionCount(), 2);
    EXPECT_DOUBLE_EQ(doc.GetTransaction(0)->m_dBasis, 12);
    EXPECT_DOUBLE_EQ(doc.GetTransaction(1)->m_dShares, 50);
}

TEST_F(EntryDlgTest, ShortNeedsTheCheckForNegativeSharesAndIsOffInEditSale) {
    CSaleDlg dlg(doc, *stock, frame);
    dlg.OnInitDialog();
    dlg.show();
    Type(dlg.SharesEdit(), "-100");
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.ShortCheck()->click();
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    // With Short checked the negative count passes through to the net: -100 * 10.
    EXPECT_EQ(dlg.NetSaleText()->text(), "-1000.00");

    CTransaction sale;
    sale.m_nKind = kTransSell;
    sale.m_dShares = 10;
    sale.m_dPrice = 11;
    sale.m_tDate = Local(2024, 2, 1);
    // Only a place for the edited sale's lot, left at its defaults. What the dialog shows comes
    // from the transaction. Both are declared before the dialog that points at them and so outlive
    // it.
    CPurchaseRecord basis;
    CSaleDlg edit(doc, *stock, frame);
    edit.m_bEditSale = true;
    edit.m_pTransaction = &sale;
    edit.m_pLot = &basis;
    edit.OnInitDialog();
    EXPECT_EQ(edit.windowTitle(), "Edit Sale");
    EXPECT_FALSE(edit.ShortCheck()->isEnabled());
    EXPECT_EQ(edit.SharesEdit()->text(), "10.00");
    EXPECT_EQ(edit.DateEdit()->Text(), "2/1/2024");

    // A lot with negative shares is a short one, so the dialog checks Short by itself and locks
    // it.
    CPurchaseRecord* shortLot = AddLot(-40, 9);
    CSaleDlg shortEdit(doc, *stock, frame);
    shortEdit.m_pLot = shortLot;
    shortEdit.OnInitDialog();
    EXPECT_TRUE(shortEdit.ShortCheck()->isChecked());
    EXPECT_FALSE(shortEdit.ShortCheck()->isEnabled());
}

TEST_F(EntryDlgTest, SplitDefaultsAndRefusesTermsNotAboveZero) {
    CSplitDlg dlg(frame);
    dlg.OnInitDialog();
    dlg.open();
    EXPECT_EQ(dlg.windowTitle(), "Split");
    EXPECT_EQ(dlg.NewEdit()->text(), "2");
    EXPECT_EQ(dlg.OldEdit()->text(), "1");
    EXPECT_EQ(dlg.DateEdit()->Text(), "3/15/2024");
    // Covers both refusals: "abc" and "2x" are not numbers, the latter because of its trailing
    // letter, while "0", "-3" and "inf" are read as numbers and then refused as terms. The
    // messages below follow this order.
    for (const char* bad : {"0", "-3", "abc", "inf", "2x"}) {
        dlg.OldEdit()->setText(QString::fromLatin1(bad));
        dlg.OnOK();
        EXPECT_TRUE(dlg.isVisible()) << bad;
    }
    EXPECT_EQ(frame.m_questions, (std::vector<std::string>{
                                     "Please enter a split ratio whose terms are both above zero.",
                                     "Please enter a split ratio whose terms are both above zero.",
                                     "Please enter a number.",
                                     "Please enter a split ratio whose terms are both above zero.",
                                     "Please enter a number."}));
    dlg.OldEdit()->setText("2");
    dlg.NewEdit()->setText("3");
    dlg.OnOK();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_DOUBLE_EQ(dlg.m_dNew, 3);
    EXPECT_DOUBLE_EQ(dlg.m_dOld, 2);
    EXPECT_EQ(dlg.m_tDate, Local(2024, 3, 15));
}

TEST_F(EntryDlgTest, SetValueShowsTheDateOnlyWhenAskedAndReturnsIt) {
    CSetValueDlg plain(frame);
    plain.m_strValue = "12.5";
    plain.OnInitDialog();
    plain.show();
    EXPECT_EQ(plain.windowTitle(), "Set Value");
    // No m_tDate was set, and that alone keeps the date and its label hidden.
    EXPECT_FALSE(plain.DateEdit()->isVisible());
    EXPECT_FALSE(plain.DateLabel()->isVisible());
    EXPECT_EQ(plain.ValueEdit()->text(), "12.5");
    plain.OnOK();
    EXPECT_EQ(plain.m_strValue, "12.5");

    CSetValueDlg dated(frame);
    dated.m_tDate = Local(2024, 3, 15, 10);
    dated.m_strCaption = "Enter Dividend";
    // Makes OnOK() insist on a number; the first dialog leaves it unset and returns its text as it
    // is.
    dated.m_bNumeric = true;
    dated.OnInitDialog();
    dated.open();
    EXPECT_EQ(dated.windowTitle(), "Enter Dividend");
    EXPECT_TRUE(dated.DateEdit()->isVisible());
    dated.ValueEdit()->setText("n/a");
    dated.OnOK();
    EXPECT_TRUE(dated.isVisible());
    EXPECT_EQ(frame.m_questions.back(), "Please enter a number.");
    dated.ValueEdit()->setText("25");
    dated.DateEdit()->SetDate(2024, 3, 1);
    dated.OnOK();
    EXPECT_FALSE(dated.isVisible());
    // The date chosen in the control replaces the one passed in, and the 10:00 it came with is
    // gone.
    EXPECT_EQ(dated.m_tDate, Local(2024, 3, 1));
    EXPECT_EQ(dated.m_strValue, "25");
}

}  // namespace
