// "Define Range": asks for a start and an end date (the graph's range, a history
// download's range). Either date may be shown but not editable.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class CDateEdit;
class IFrame;

class CDateRangeDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDateRangeDlg(IFrame& frame, QWidget* parent = nullptr);

    void OnInitDialog();
    int DoModal();
    // Closes with OK when both dates can be stored and the end is not before the start;
    // otherwise message 511 and the dialog stays open.
    void OnOK();

    CDateEdit* StartEdit() const { return m_start; }
    CDateEdit* EndEdit() const { return m_end; }

    // In and out: the dates at local midnight (0 in: today).
    int64_t m_tStart = 0;
    int64_t m_tEnd = 0;
    bool m_bStartEnabled = true;
    bool m_bEndEnabled = true;
    std::string m_strCaption;  // replaces the title when not empty

protected:
    void accept() override { OnOK(); }

private:
    IFrame& m_frame;
    CDateEdit* m_start;
    CDateEdit* m_end;
};
