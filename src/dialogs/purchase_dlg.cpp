#include "dialogs/purchase_dlg.h"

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
#include "document/portfolio_purchase.h"
#include "document/stock_fields.h"
#include "document/string_table.h"
#include "platform/qt/cp1252.h"

namespace {

QLabel* DataLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* Caption(QWidget* parent, const char* text, QWidget* buddy = nullptr) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

}  // namespace

CPurchaseDlg::CPurchaseDlg(CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_stock(stock), m_frame(frame) {
    setWindowTitle(QStringLiteral("Purchase"));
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
    m_total = DataLabel(this, "total");

    auto* symbolGroup = new QGroupBox(QStringLiteral("Symbol Information"), this);
    auto* symbolForm = new QFormLayout(symbolGroup);
    symbolForm->addRow(Caption(this, "Symbol:"), m_symbol);
    symbolForm->addRow(Caption(this, "Name:"), m_name);
    symbolForm->addRow(Caption(this, "Current Price:"), m_currentPrice);

    auto* entryGroup = new QGroupBox(QStringLiteral("Purchase Information"), this);
    auto* entryForm = new QFormLayout(entryGroup);
    entryForm->addRow(Caption(this, "Purchase Date:", m_date), m_date);
    entryForm->addRow(Caption(this, "Shares:", m_shares), m_shares);
    entryForm->addRow(Caption(this, "Purchase Price:", m_price), m_price);
    auto* commissionRow = new QHBoxLayout;
    commissionRow->addWidget(m_commission, 1);
    commissionRow->addWidget(m_otherForm, 1);
    entryForm->addRow(Caption(this, "Commission:", m_commission), commissionRow);
    entryForm->addRow(Caption(this, "Total Price:"), m_total);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPurchaseDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(symbolGroup);
    layout->addWidget(entryGroup);
    layout->addWidget(buttons);

    for (QLineEdit* edit : {m_shares, m_price, m_commission})
        connect(edit, &QLineEdit::textEdited, this, &CPurchaseDlg::OnValueChange);
    connect(m_date, &CDateEdit::DateChanged, this, [this] { m_ok->setEnabled(!m_bInvalid); });
}

int CPurchaseDlg::Run(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame,
                      CPurchaseRecord* lot, CTransaction* transaction, bool editCaption) {
    CPurchaseDlg dlg(doc, stock, frame, parent);
    dlg.m_pLot = lot;
    dlg.m_pTransaction = transaction;
    dlg.m_bEditCaption = editCaption;
    return dlg.DoModal();
}

void CPurchaseDlg::OnInitDialog() {
    if (m_bEditCaption)
        setWindowTitle(QStringLiteral("Edit Purchase"));
    m_price->setMaxLength(16);
    m_shares->setMaxLength(16);
    m_symbol->setText(FromCp1252(m_stock.GetFieldText(kFieldSymbol, false, m_frame)));
    m_name->setText(FromCp1252(m_stock.GetFieldText(kFieldName, false, m_frame)));
    m_currentPrice->setText(FromCp1252(m_stock.GetFieldText(kFieldPrice, false, m_frame)));
    m_date->SetToday(m_frame.GetTickTime());
    if (!m_pLot) {
        m_date->SetTime(m_frame.GetTickTime());
        m_price->setText(FromCp1252(FormatEntryPrice(m_stock.m_dPrice, m_stock, m_frame)));
        m_shares->setText(QStringLiteral("0"));
        const std::string& commission = m_frame.GetSettings().m_strCommission;
        m_commission->setText(commission.empty() ? QStringLiteral("0") : FromCp1252(commission));
    } else {
        m_date->SetTime(m_pLot->m_tDate);
        m_price->setText(FromCp1252(FormatEntryPrice(m_pLot->m_dPrice, m_stock, m_frame)));
        m_shares->setText(FromCp1252(FormatEntryShares(m_pLot->m_dShares, m_stock, m_frame)));
        m_commission->setText(
            FromCp1252(FormatEntryPrice(m_pLot->m_dCommission, m_stock, m_frame)));
    }
    UpdateTotals();
    m_ok->setEnabled(false);
}

int CPurchaseDlg::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

CEntryValues CPurchaseDlg::ReadValues() const {
    return EvaluateEntry(ToCp1252(m_shares->text()), ToCp1252(m_price->text()),
                         ToCp1252(m_commission->text()), EEntryKind::kPurchase);
}

void CPurchaseDlg::UpdateTotals() {
    const CEntryValues v = ReadValues();
    const CEntryTexts texts = FormatEntry(v, m_stock, m_frame);
    m_bInvalid = !v.valid;
    m_total->setText(FromCp1252(texts.total));
    m_otherForm->setText(FromCp1252(texts.otherForm));
}

void CPurchaseDlg::OnValueChange() {
    UpdateTotals();
    m_ok->setEnabled(!m_bInvalid);
}

void CPurchaseDlg::OnOK() {
    CPurchaseEntry entry;
    entry.values = ReadValues();
    if (!entry.values.valid)
        return;
    if (!m_date->GetTime(entry.date)) {
        m_frame.MessageBox(LoadStringId(IDS_INVALID_TIME), kMbOk | kMbIconWarning);
        return;
    }
    entry.commissionText = ToCp1252(m_commission->text().trimmed());
    entry.lot = m_pLot;
    entry.transaction = m_pTransaction;
    if (!RecordPurchase(m_doc, m_stock, entry, this))
        return;
    QDialog::accept();
}

std::string CPurchaseDlg::ChooseCashAccount(const std::vector<std::string>& symbols) {
    return ChooseCashAccountWithSelect(this, symbols);
}
