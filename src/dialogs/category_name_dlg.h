// "New Category" / "Rename Category": asks for a category name of at most 20
// characters. OK is refused with "Category already exists" while the document has a
// user category of that name (or the name is one of the built-in lists'); the dialog
// then stays open.
#pragma once

#include <QDialog>
#include <string>

class CLedgerwickDoc;
class QLineEdit;

class CCategoryNameDlg : public QDialog {
    Q_OBJECT
public:
    // `name` empty: a new category; else the name to rename.
    CCategoryNameDlg(const CLedgerwickDoc& doc, const std::string& name, QWidget* parent = nullptr);

    // Runs the dialog; true on OK, with the accepted name in `name`.
    static bool Ask(const CLedgerwickDoc& doc, std::string& name, QWidget* parent);

    QLineEdit* NameEdit() const { return m_pEdit; }
    // The name taken on OK (Windows-1252 bytes).
    const std::string& GetName() const { return m_strName; }

    void accept() override;

private:
    const CLedgerwickDoc& m_doc;
    QLineEdit* m_pEdit;
    std::string m_strName;
};
