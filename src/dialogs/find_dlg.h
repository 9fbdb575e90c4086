// "Find": the modeless find box of the securities list. It searches downwards only,
// ignoring letter case and word bounds, so it offers just the text and Find Next.
// It deletes itself when closed.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class CFindDlg : public QDialog {
    Q_OBJECT
public:
    CFindDlg(const QString& text, QWidget* owner);

    QLineEdit* TextEdit() const { return m_text; }
    QPushButton* FindNextButton() const { return m_next; }

signals:
    // Find Next was pressed with this text.
    void findNext(const QString& text);

private:
    QLineEdit* m_text;
    QPushButton* m_next;
};
