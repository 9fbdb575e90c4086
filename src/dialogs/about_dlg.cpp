// The About box.
#include "dialogs/about_dlg.h"

#include <sys/sysinfo.h>

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <string>

#include "document/string_table.h"
#include "platform/qt/cp1252.h"
#include "res/command_icons.h"

// The shift by 10 divides by 1024 and drops the remainder: 2047 bytes give "RAM: 1 KB", and
// 8589934592 bytes give "RAM: 8388608 KB".
std::string MemoryText(uint64_t totalBytes) {
    return "RAM: " + std::to_string(totalBytes >> 10) + " KB";
}

std::string SystemLineText() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return {};
    // The kernel counts totalram in units of mem_unit bytes. The cast comes before the
    // multiplication so that the product is formed in 64 bits even where unsigned long has 32.
    return MemoryText(static_cast<uint64_t>(info.totalram) * info.mem_unit);
}

// The scheme is tested before the desktop is involved, so a "file:" or "mailto:" address returns
// false and starts nothing.
bool OpenWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

QString CAboutDlg::ProductPageAddress() {
    return FromCp1252(LoadStringId(IDS_PRODUCT_PAGE));
}

CAboutDlg::CAboutDlg(const QString& versionText, QWidget* parent) : QDialog(parent) {
    const QString title = QStringLiteral("Quorvane");
    setWindowTitle(QStringLiteral("About ") + title);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("programIcon"));
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    m_pVersion = new QLabel(title + QStringLiteral(" v") + versionText, this);
    m_pVersion->setObjectName(QStringLiteral("versionLine"));
    // Plain text keeps the label from guessing at markup, so a "<" in the version text would be
    // shown as it is.
    m_pVersion->setTextFormat(Qt::PlainText);
    QFont font = m_pVersion->font();
    font.setPointSize(12);
    font.setWeight(QFont::Bold);
    m_pVersion->setFont(font);

    m_pSystem = new QLabel(FromCp1252(SystemLineText()), this);
    m_pSystem->setObjectName(QStringLiteral("systemLine"));
    m_pSystem->setTextFormat(Qt::PlainText);

    // The address is the program's own constant, so the label may hold a link.
    const QString address = ProductPageAddress();
    m_pLink = new QLabel(this);
    m_pLink->setObjectName(QStringLiteral("productLink"));
    m_pLink->setTextFormat(Qt::RichText);
    // Escaping keeps an "&" or a quote in the address from breaking the tag. Both places are
    // filled by one call of arg, so a "%2" inside the address itself is not taken for a
    // placeholder, as it could be with two chained calls.
    m_pLink->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                         .arg(address.toHtmlEscaped(), address.toHtmlEscaped()));
    m_pLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_pLink->setFocusPolicy(Qt::StrongFocus);
    // With external links off the label emits linkActivated instead of opening the address itself,
    // and so each click passes the scheme test in OpenWebAddress.
    m_pLink->setOpenExternalLinks(false);
    m_pLink->setToolTip(QStringLiteral("Open the product page in the browser"));
    connect(m_pLink, &QLabel::linkActivated, this,
            [](const QString& link) { OpenWebAddress(QUrl(link)); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    m_pOk->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(m_pVersion);
    text->addWidget(m_pSystem);
    text->addSpacing(8);
    text->addWidget(m_pLink);
    // The stretch takes up spare height, which keeps the lines together at the top beside the
    // icon.
    text->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}
