// The tip-of-the-day window.
#include "dialogs/tip_of_day_dlg.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/string_table.h"
#include "platform/qt/app_dirs.h"
#include "platform/qt/cp1252.h"
#include "viewlogic/tips_file.h"

// The widgets come first and CTipOfDay after them, because the last steps copy its state into the
// check box, the Next button and the tip label.
CTipOfDayDlg::CTipOfDayDlg(ISettingsStore& store, QWidget* parent, const std::string& tipsPath)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Tip of the Day"));

    // The tip's panel: the base colour of text fields (white in a light theme).
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("tipPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    panel->setForegroundRole(QPalette::Text);

    auto* bulb = new QLabel(panel);
    bulb->setObjectName(QStringLiteral("bulb"));
    bulb->setPixmap(QIcon(QStringLiteral(":/icons/tip-bulb.svg")).pixmap(48, 48));
    bulb->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* heading = new QLabel(FromCp1252(LoadStringId(IDS_TIP_HEADING)), panel);
    heading->setObjectName(QStringLiteral("heading"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);
    heading->setTextFormat(Qt::PlainText);

    m_pTip = new QLabel(panel);
    m_pTip->setObjectName(QStringLiteral("tipText"));
    // Plain text keeps characters such as "<" in a tip from being read as markup.
    m_pTip->setTextFormat(Qt::PlainText);
    m_pTip->setWordWrap(true);
    m_pTip->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_pTip->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pTip->setMinimumSize(300, 110);

    auto* top = new QHBoxLayout;
    top->addWidget(bulb, 0, Qt::AlignTop);
    top->addWidget(heading, 1, Qt::AlignVCenter);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addLayout(top);
    panelLayout->addWidget(m_pTip, 1);

    m_pStartup = new QCheckBox(QStringLiteral("&Show Tips on Startup"), this);
    m_pNext = new QPushButton(QStringLiteral("&Next Tip"), this);
    m_pClose = new QPushButton(QStringLiteral("&Close"), this);
    m_pClose->setDefault(true);
    connect(m_pNext, &QPushButton::clicked, this, &CTipOfDayDlg::OnNextTip);
    connect(m_pClose, &QPushButton::clicked, this, &CTipOfDayDlg::OnClose);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pStartup);
    buttons->addStretch(1);
    buttons->addWidget(m_pNext);
    buttons->addWidget(m_pClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);

    // CTipOfDay reports problems as string ids through this callback, which leaves the message box
    // to the dialog.
    m_pTipOfDay = std::make_unique<CTipOfDay>(store, tipsPath, [this](int id) { ShowMessage(id); });
    m_pStartup->setChecked(m_pTipOfDay->GetShowAtStartup());
    // Without an open tips file there is nothing to step to. UpdateTip still runs and shows
    // whatever text CTipOfDay supplies.
    m_pNext->setEnabled(m_pTipOfDay->IsFileOpen());
    UpdateTip();
    // Measured after the tip is set, so its text counts. Each dimension takes the larger value: a
    // hint of 400 by 300 gives 440 by 300.
    resize(sizeHint().expandedTo(QSize(440, 260)));
}

// Defined here because the header only forward-declares CTipOfDay, and unique_ptr needs the
// complete type to delete it.
CTipOfDayDlg::~CTipOfDayDlg() = default;

std::string CTipOfDayDlg::DefaultTipsPath() {
    return ProgramDataFile("tips.txt");
}

// Asks CTipOfDay and not the check box. A tick changed by the user reaches it only through
// OnClose.
bool CTipOfDayDlg::GetShowAtStartup() const {
    return m_pTipOfDay->GetShowAtStartup();
}

void CTipOfDayDlg::OnNextTip() {
    m_pTipOfDay->NextTip();
    UpdateTip();
}

// The header routes reject() here, so Escape also passes on the check box. The dialog ends through
// done(), because calling reject() would lead straight back into this method.
void CTipOfDayDlg::OnClose() {
    m_pTipOfDay->Close(m_pStartup->isChecked());
    QDialog::done(QDialog::Accepted);
}

void CTipOfDayDlg::UpdateTip() {
    m_pTip->setText(FromCp1252(m_pTipOfDay->GetTipText()));
}

// The box belongs to the dialog's parent, so it does not depend on this window being visible yet.
// It blocks until it is dismissed.
void CTipOfDayDlg::ShowMessage(int messageId) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Quorvane"),
                    FromCp1252(LoadStringId(messageId)), QMessageBox::Ok, parentWidget());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
