/*
 * Runs an entry from its controls to checked values. The constructor makes the controls and
 * BuildLayout places and connects them; DoModal then has the derived class fill them before the
 * dialog is shown. Each edit is evaluated by ReadValues, whose result feeds the totals and
 * m_bInvalid, the flag that decides whether OK is enabled. On OK the derived class calls
 * ReadEntry, which evaluates the same texts again. BuildLayout must come before FinishInit or
 * OnValueChange, because m_ok is null until then.
 */
#include "dialogs/entry_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/date_edit.h"
#include "dialogs/entry_choosers.h"
#include "document/ledgerwick_doc.h"
#include "document/stock_fields.h"
#include "document/string_table.h"
#include "platform/qt/cp1252.h"

QLabel* CEntryDlg::DataLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    // By default QLabel guesses the format, and a name that looks like markup would be rendered
    // instead of shown letter for letter.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* CEntryDlg::Caption(QWidget* parent, const char* text, QWidget* buddy) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

CEntryDlg::CEntryDlg(CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame, const char* title,
                     const char* totalName, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_stock(stock), m_frame(frame) {
    setWindowTitle(QString::fromLatin1(title));
    m_symbol = DataLabel(this, "symbol");
    m_name = DataLabel(this, "name");
    m_currentPrice = DataLabel(this, "currentPrice");
    m_date = new CDateEdit(this);
    m_date->setObjectName(QStringLiteral("date"));
    m_shares = new QLineEdit(this);
    m_shares->setObjectName(QStringLiteral("shares"));
    m_price = new QLineEdit(this);
    m_price->setObjectName(QStringLiteral("price"));
    m_commission = new QLineEdit(this);
    m_commission->setObjectName(QStringLiteral("commission"));
    m_otherForm = DataLabel(this, "commissionOtherForm");
    m_total = DataLabel(this, totalName);
}

// The widgets start as children of the dialog; adding them to a form layout moves them to that
// layout's group box.
void CEntryDlg::BuildLayout(const SEntryCaptions& captions, QLabel* held, QLayout* sharesRow) {
    auto* symbolGroup = new QGroupBox(QStringLiteral("Symbol Information"), this);
    auto* symbolForm = new QFormLayout(symbolGroup);
    symbolForm->addRow(Caption(this, "Symbol:"), m_symbol);
    symbolForm->addRow(Caption(this, "Name:"), m_name);
    symbolForm->addRow(Caption(this, "Current Price:"), m_currentPrice);
    if (held)
        symbolForm->addRow(Caption(this, "Shares Held:"), held);

    auto* entryGroup = new QGroupBox(QString::fromLatin1(captions.group), this);
    auto* entryForm = new QFormLayout(entryGroup);
    entryForm->addRow(Caption(this, captions.date, m_date), m_date);
    // With a row given, m_shares is not placed here, so the caller must have put it into that row.
    if (sharesRow)
        entryForm->addRow(Caption(this, "Shares:", m_shares), sharesRow);
    else
        entryForm->addRow(Caption(this, "Shares:", m_shares), m_shares);
    entryForm->addRow(Caption(this, captions.price, m_price), m_price);
    auto* commissionRow = new QHBoxLayout;
    commissionRow->addWidget(m_commission, 1);
    commissionRow->addWidget(m_otherForm, 1);
    entryForm->addRow(Caption(this, "Commission:", m_commission), commissionRow);
    entryForm->addRow(Caption(this, captions.total), m_total);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // OnOK decides whether the dialog closes. As accept is overridden to call OnOK as well, an
    // OnOK has to close through QDialog::accept or done; a plain accept() would call it again
    // without end.
    connect(buttons, &QDialogButtonBox::accepted, this, &CEntryDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(symbolGroup);
    layout->addWidget(entryGroup);
    layout->addWidget(buttons);

    // textEdited fires for the user's typing only, so the setText calls that fill the edits
    // neither recompute the totals nor enable OK.
    for (QLineEdit* edit : {m_shares, m_price, m_commission})
        connect(edit, &QLineEdit::textEdited, this, &CEntryDlg::OnValueChange);
    // The date has no part in the totals, so the last validity is reused. DateChanged also comes
    // from SetTime while the dialog is being filled, which enables OK too early; FinishInit puts
    // that right.
    connect(m_date, &CDateEdit::DateChanged, this, [this] { m_ok->setEnabled(!m_bInvalid); });
}

void CEntryDlg::InitCommon(const char* editTitle) {
    if (editTitle)
        setWindowTitle(QString::fromLatin1(editTitle));
    // Set before the edits are filled, as the limit applies to texts set by the program too.
    m_price->setMaxLength(16);
    m_shares->setMaxLength(16);
    m_symbol->setText(FromCp1252(m_stock.GetFieldText(kFieldSymbol, false, m_frame)));
    m_name->setText(FromCp1252(m_stock.GetFieldText(kFieldName, false, m_frame)));
    m_currentPrice->setText(FromCp1252(m_stock.GetFieldText(kFieldPrice, false, m_frame)));
    // Moves only the calendar's mark for today; the date in the edit comes from FillNew or Fill.
    m_date->SetToday(m_frame.GetTickTime());
}

void CEntryDlg::FillNew() {
    m_date->SetTime(m_frame.GetTickTime());
    m_price->setText(FromCp1252(FormatEntryPrice(m_stock.m_dPrice, m_stock, m_frame)));
    m_shares->setText(QStringLiteral("0"));
    const std::string& commission = m_frame.GetSettings().m_strCommission;
    // An unset default becomes "0", so the field starts with a number to evaluate.
    m_commission->setText(commission.empty() ? QStringLiteral("0") : FromCp1252(commission));
}

void CEntryDlg::Fill(int64_t date, double shares, double price, double commission) {
    m_date->SetTime(date);
    m_shares->setText(FromCp1252(FormatEntryShares(shares, m_stock, m_frame)));
    m_price->setText(FromCp1252(FormatEntryPrice(price, m_stock, m_frame)));
    // A recorded commission is shown as an amount in the price format, whereas FillNew shows the
    // setting's text as it is.
    m_commission->setText(FromCp1252(FormatEntryPrice(commission, m_stock, m_frame)));
}

void CEntryDlg::FinishInit() {
    UpdateTotals();
    // Must come after the filling, which may have enabled OK through the date.
    m_ok->setEnabled(false);
}

int CEntryDlg::DoModal() {
    // OnInitDialog is virtual and so cannot run from the base constructor; here the derived class
    // is complete.
    OnInitDialog();
    return exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

// The totals and the final reading share this evaluation, so what is recorded matches what was
// shown. The texts go back to Windows-1252 bytes for it.
CEntryValues CEntryDlg::ReadValues() const {
    return EvaluateEntry(ToCp1252(m_shares->text()), ToCp1252(m_price->text()),
                         ToCp1252(m_commission->text()), EntryKind());
}

void CEntryDlg::UpdateTotals() {
    const CEntryValues v = ReadValues();
    const CEntryTexts texts = FormatEntry(v, m_stock, m_frame);
    m_bInvalid = !v.valid;
    m_total->setText(FromCp1252(texts.total));
    m_otherForm->setText(FromCp1252(texts.otherForm));
}

void CEntryDlg::OnValueChange() {
    UpdateTotals();
    m_ok->setEnabled(!m_bInvalid);
}

bool CEntryDlg::ReadEntry(CEntryValues& values, int64_t& date, std::string& commissionText) const {
    // `values` is overwritten even on failure, and the commission text is written only once both
    // checks have passed, so the results count only when true is returned.
    values = ReadValues();
    if (!values.valid)
        return false;
    if (!m_date->GetTime(date)) {
        m_frame.MessageBox(LoadStringId(IDS_INVALID_TIME), kMbOk | kMbIconWarning);
        return false;
    }
    commissionText = ToCp1252(m_commission->text().trimmed());
    return true;
}

std::string CEntryDlg::ChooseCashAccount(const std::vector<std::string>& symbols) {
    // The chooser gets this dialog as its parent, so it opens above the entry being made.
    return ChooseCashAccountWithSelect(this, symbols);
}
