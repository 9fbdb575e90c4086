// "Tip of the Day": one tip from "tips.txt" at a time under a bulb and "Did you
// know...", with "Show Tips on Startup", "Next Tip" and "Close". The reading and the
// kept place are CTipOfDay's; this is its window.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

class CTipOfDay;
class ISettingsStore;
class QCheckBox;
class QLabel;
class QPushButton;

class CTipOfDayDlg : public QDialog {
    Q_OBJECT
public:
    // Opens the tips file `tipsPath` (by default "tips.txt" of the data directory) and
    // reads the tip to show; the place and the check box are kept in `store`.
    explicit CTipOfDayDlg(ISettingsStore& store, QWidget* parent = nullptr,
                          const std::string& tipsPath = DefaultTipsPath());
    ~CTipOfDayDlg() override;

    // Whether the tips are to be shown at start-up ("StartUp" is 0).
    bool GetShowAtStartup() const;
    // Runs the dialog modally.
    int DoModal() { return exec(); }

    static std::string DefaultTipsPath();

    QLabel* TipLabel() const { return m_pTip; }
    QCheckBox* StartupCheck() const { return m_pStartup; }
    QPushButton* NextButton() const { return m_pNext; }
    QPushButton* CloseButton() const { return m_pClose; }

public slots:
    void OnNextTip();
    void OnClose();

protected:
    void reject() override { OnClose(); }

private:
    void ShowMessage(int messageId);
    void UpdateTip();

    std::unique_ptr<CTipOfDay> m_pTipOfDay;
    QLabel* m_pTip = nullptr;
    QCheckBox* m_pStartup = nullptr;
    QPushButton* m_pNext = nullptr;
    QPushButton* m_pClose = nullptr;
};
