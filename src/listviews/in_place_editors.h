// The two in-place editors of the report lists, each over one cell: a text edit and
// a drop-down list. Each reports once, when it loses the focus: the text, or a null
// text when Escape cancelled it. Return and Escape give the focus back to the list,
// which ends the edit; so does a click anywhere else.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

class CStockInfo;

// What an editor reports: the row, the column's field id, the row's security and the
// text (null when cancelled).
struct CLabelEdit {
    int row = -1;
    int subItem = 0;
    CStockInfo* data = nullptr;
    QString text;
    bool IsCancelled() const { return text.isNull(); }
};

class CInPlaceEdit : public QLineEdit {
    Q_OBJECT

public:
    // `list` receives the focus back; `clientRight` bounds the editor's growth.
    CInPlaceEdit(QWidget* list, QWidget* parent, int row, int subItem, CStockInfo* data,
                 const QString& initial);
    int GetRow() const { return m_nRow; }
    int GetSubItem() const { return m_nSubItem; }

signals:
    void finished(const CLabelEdit& result);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Grow();

    QWidget* m_pList;
    int m_nRow;
    int m_nSubItem;
    CStockInfo* m_pData;
    bool m_bEscape = false;
    bool m_bDone = false;
};

class CInPlaceCombo : public QComboBox {
    Q_OBJECT

public:
    CInPlaceCombo(QWidget* list, QWidget* parent, int row, int subItem, CStockInfo* data,
                  const QStringList& choices, int preselect);
    int GetRow() const { return m_nRow; }
    int GetSubItem() const { return m_nSubItem; }

signals:
    void finished(const CLabelEdit& result);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QWidget* m_pList;
    int m_nRow;
    int m_nSubItem;
    CStockInfo* m_pData;
    bool m_bEscape = false;
    bool m_bDone = false;
};
