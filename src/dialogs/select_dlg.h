// "Select": lets the user pick one line of a list: a lot to sell from, the cash
// account to debit or credit, a day of intraday history. Named items (sorted by their
// text) come first, then the plain items in their order.
#pragma once

#include <QDialog>
#include <map>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class CStockInfo;

class CSelectDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSelectDlg(QWidget* parent = nullptr);

    // Fills the list and preselects; DoModal runs it first.
    void OnInitDialog();
    // kIdOk or kIdCancel.
    int DoModal();
    void OnOK();

    QListWidget* List() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }

    // In: the choices (Windows-1252 bytes).
    std::map<std::string, CStockInfo*> m_namedItems;
    std::vector<std::string> m_plainItems;
    std::string m_strCaption;  // replaces the title when not empty
    std::string m_strPreset;   // preselect the first line beginning with it (case ignored)
    // In: the line to preselect (-1: none); out: the chosen line, -1 for none.
    int m_nIndex = -1;
    // Out: the chosen line's text, "" for none.
    std::string m_strResult;

protected:
    void accept() override { OnOK(); }

private:
    QListWidget* m_list;
    QPushButton* m_ok;
};
