#include "dialogs/sale_dlg.h"

#include <QCheckBox>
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

CSaleDlg::CSaleDlg(CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_stock(stock), m_frame(frame) {
    setWindowTitle(QStringLiteral("Sale"));
    m_symbol = DataLabel(this, "symbol");
    m_name = DataLabel(this, "name");
    m_currentPrice = DataLabel(this, "currentPrice");
    m_held = DataLabel(this, "sharesHeld");
    m_date = new CDateEdit(this);
    m_date->setObjectName(QStringLiteral("date"));
    m_shares = new QLineEdit(this);
    m_shares->setObjectName(QStringLiteral("shares"));
    m_price = new QLineEdit(this);
    m_price->setObjectName(QStringLiteral("price"));
    m_commission = new QLineEdit(this);
    m_commission->setObjectName(QStringLiteral("commission"));
    m_short = new QCheckBox(QStringLiteral("Short"), this);
    m_otherForm = DataLabel(this, "commissionOtherForm");
    m_net = DataLabel(this, "netSale");

    auto* symbolGroup = new QGroupBox(QStringLiteral("Symbol Information"), this);
    auto* symbolForm = new QFormLayout(symbolGroup);
    symbolForm->addRow(Caption(this, "Symbol:"), m_symbol);
    symbolForm->addRow(Caption(this, "Name:"), m_name);
    symbolForm->addRow(Caption(this, "Current Price:"), m_currentPrice);
    symbolForm->addRow(Caption(this, "Shares Held:"), m_held);

    auto* entryGroup = new QGroupBox(QStringLiteral("Sale Information"), this);
    auto* entryForm = new QFormLayout(entryGroup);
    entryForm->addRow(Caption(this, "Sale Date:", m_date), m_date);
    auto* sharesRow = new QHBoxLayout;
    sharesRow->addWidget(m_shares, 1);
    sharesRow->addWidget(m_short);
    entryForm->addRow(Caption(this, "Shares:", m_shares), sharesRow);
    entryForm->addRow(Caption(this, "Sale Price:", m_price), m_price);
    auto* commissionRow = new QHBoxLayout;
    commissionRow->addWidget(m_commission, 1);
    commissionRow->addWidget(m_otherForm, 1);
    entryForm->addRow(Caption(this, "Commission:", m_commission), commissionRow);
    entryForm->addRow(Caption(this, "Net Sale:"), m_net);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSaleDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(symbolGroup);
    layout->addWidget(entryGroup);
    layout->addWidget(buttons);

    for (QLineEdit* edit : {m_shares, m_price, m_commission})
        connect(edit, &QLineEdit::textEdited, this, &CSaleDlg::ValidateEntries);
    connect(m_short, &QCheckBox::clicked, this, &CSaleDlg::ValidateEntries);
    connect(m_date, &CDateEdit::DateChanged, this, [this] { m_ok->setEnabled(!m_bInvalid); });
}

int CSaleDlg::Run(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame,
                  CPurchaseRecord* lot, CTransaction* transaction, bool editSale) {
    CSaleDlg dlg(doc, stock, frame, parent);
    dlg.m_pLot = lot;
    dlg.m_pTransaction = transaction;
    dlg.m_bEditSale = editSale;
    return dlg.DoModal();
}

void CSaleDlg::OnInitDialog() {
    if (m_bEditSale)
        setWindowTitle(QStringLiteral("Edit Sale"));
    m_price->setMaxLength(16);
    m_shares->setMaxLength(16);
    m_symbol->setText(FromCp1252(m_stock.GetFieldText(kFieldSymbol, false, m_frame)));
    m_name->setText(FromCp1252(m_stock.GetFieldText(kFieldName, false, m_frame)));
    m_currentPrice->setText(FromCp1252(m_stock.GetFieldText(kFieldPrice, false, m_frame)));
    m_held->setText(FromCp1252(m_stock.GetFieldText(kFieldShares, false, m_frame)));
    m_date->SetToday(m_frame.GetTickTime());
    const auto price = [this](double v) {
        return FromCp1252(FormatEntryPrice(v, m_stock, m_frame));
    };
    const auto shares = [this](double v) {
        return FromCp1252(FormatEntryShares(v, m_stock, m_frame));
    };
    if (m_bEditSale && m_pTransaction) {
        m_date->SetTime(m_pTransaction->m_tDate);
        m_shares->setText(shares(m_pTransaction->m_dShares));
        m_price->setText(price(m_pTransaction->m_dPrice));
        m_commission->setText(price(m_pTransaction->m_dCommission));
        // An edited sale stays a sale.
        m_short->setEnabled(false);
    } else if (m_pLot) {
        m_date->SetTime(m_pLot->m_tDate);
        m_price->setText(price(m_pLot->m_dPrice));
        m_commission->setText(price(m_pLot->m_dCommission));
        m_shares->setText(shares(m_pLot->m_dShares));
        if (m_pLot->m_dShares < 0) {
            // The edit of a short lot changes that lot; it stays a short lot.
            m_short->setChecked(true);
            m_short->setEnabled(false);
        }
    } else {
        m_date->SetTime(m_frame.GetTickTime());
        m_price->setText(price(m_stock.m_dPrice));
        m_shares->setText(QStringLiteral("0"));
        const std::string& commission = m_frame.GetSettings().m_strCommission;
        m_commission->setText(commission.empty() ? QStringLiteral("0") : FromCp1252(commission));
    }
    UpdateTotals();
    m_ok->setEnabled(false);
}

int CSaleDlg::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

CEntryValues CSaleDlg::ReadValues() const {
    return EvaluateEntry(ToCp1252(m_shares->text()), ToCp1252(m_price->text()),
                         ToCp1252(m_commission->text()),
                         m_short->isChecked() ? EEntryKind::kShortSale : EEntryKind::kSale);
}

void CSaleDlg::UpdateTotals() {
    const CEntryValues v = ReadValues();
    const CEntryTexts texts = FormatEntry(v, m_stock, m_frame);
    m_bInvalid = !v.valid;
    m_net->setText(FromCp1252(texts.total));
    m_otherForm->setText(FromCp1252(texts.otherForm));
}

void CSaleDlg::ValidateEntries() {
    UpdateTotals();
    m_ok->setEnabled(!m_bInvalid);
}

void CSaleDlg::OnOK() {
    CSaleEntry entry;
    entry.values = ReadValues();
    if (!entry.values.valid)
        return;
    if (!m_date->GetTime(entry.date)) {
        m_frame.MessageBox(LoadStringId(IDS_INVALID_TIME), kMbOk | kMbIconWarning);
        return;
    }
    entry.commissionText = ToCp1252(m_commission->text().trimmed());
    entry.shortSale = m_short->isChecked();
    entry.editSale = m_bEditSale;
    entry.lot = m_pLot;
    entry.transaction = m_pTransaction;
    // Too many shares (524, shown by the rules) or a cancelled lot choice: the dialog
    // stays open with nothing changed.
    if (RecordSale(m_doc, m_stock, entry, this, this) != ESaleResult::kDone)
        return;
    QDialog::accept();
}

std::string CSaleDlg::ChooseCashAccount(const std::vector<std::string>& symbols) {
    return ChooseCashAccountWithSelect(this, symbols);
}

int CSaleDlg::ChooseLot(const std::vector<std::string>& lots) {
    return ChooseLotWithSelect(this, lots);
}
