// The two in-place editors of the report lists, each over one cell: a text edit and
// a drop-down list. Each reports once, when it loses the focus: the text, or a null
// text when Escape cancelled it. Return and Escape give the focus back to the list,
// which ends the edit; so does a click anywhere else.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <optional>

class QEvent;
class QFocusEvent;
class QKeyEvent;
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

// What both editors keep and do alike: the cell they edit, the list that takes the
// focus back, the keys that end the edit, and the one report when it ends.
class CInPlaceCell {
public:
    CInPlaceCell(QWidget* list, int row, int subItem, CStockInfo* data)
        : m_pList(list), m_nRow(row), m_nSubItem(subItem), m_pData(data) {}
    int Row() const { return m_nRow; }
    int SubItem() const { return m_nSubItem; }

    // Accepts a shortcut the editor keeps from the program: Return, Escape and, with
    // `withDelete`, Delete and every Ctrl combination. True when it was one.
    static bool KeepShortcut(QEvent* event, bool withDelete);
    // Return and Escape (which cancels) give the focus back to the list, which ends
    // the edit; true when `key` was one of them.
    bool EndOnKey(const QKeyEvent* key);
    // Gives the focus back to the list.
    void End();
    // The report once the focus has left for good (not for a pop-up, not twice).
    std::optional<CLabelEdit> Finish(const QFocusEvent* event, const QString& text);

private:
    QWidget* m_pList;
    int m_nRow;
    int m_nSubItem;
    CStockInfo* m_pData;
    bool m_bEscape = false;
    bool m_bDone = false;
};

class CInPlaceEdit : public QLineEdit {
    Q_OBJECT

public:
    // `list` receives the focus back; `clientRight` bounds the editor's growth.
    CInPlaceEdit(QWidget* list, QWidget* parent, int row, int subItem, CStockInfo* data,
                 const QString& initial);
    int GetRow() const { return m_cell.Row(); }
    int GetSubItem() const { return m_cell.SubItem(); }

signals:
    void finished(const CLabelEdit& result);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Grow();

    CInPlaceCell m_cell;
};

class CInPlaceCombo : public QComboBox {
    Q_OBJECT

public:
    CInPlaceCombo(QWidget* list, QWidget* parent, int row, int subItem, CStockInfo* data,
                  const QStringList& choices, int preselect);
    int GetRow() const { return m_cell.Row(); }
    int GetSubItem() const { return m_cell.SubItem(); }

signals:
    void finished(const CLabelEdit& result);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CInPlaceCell m_cell;
};
