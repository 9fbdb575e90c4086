// "About Quorvane": the program icon, the version line, the system line (the
// computer's memory), a link to the product page and OK.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>

class QLabel;
class QPushButton;
class QUrl;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // `versionText` is the display form of the version ("2.5b3").
    explicit CAboutDlg(const QString& versionText, QWidget* parent = nullptr);

    int DoModal() { return exec(); }

    QLabel* VersionLabel() const { return m_pVersion; }
    QLabel* SystemLabel() const { return m_pSystem; }
    QLabel* LinkLabel() const { return m_pLink; }
    QPushButton* OkButton() const { return m_pOk; }

    // The product page (string 200).
    static QString ProductPageAddress();

private:
    QLabel* m_pVersion = nullptr;
    QLabel* m_pSystem = nullptr;
    QLabel* m_pLink = nullptr;
    QPushButton* m_pOk = nullptr;
};

// "RAM: %lu KB" of `totalBytes`.
std::string MemoryText(uint64_t totalBytes);
// The system line of this computer: the memory text of its physical memory
// (sysinfo(2)); "" when unknown.
std::string SystemLineText();

// Opens a web address in the desktop's browser; only http and https addresses are
// opened. False when refused or when nothing could open it.
bool OpenWebAddress(const QUrl& url);
