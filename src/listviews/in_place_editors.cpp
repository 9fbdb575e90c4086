#include "listviews/in_place_editors.h"

#include <QAbstractItemView>
#include <QKeyEvent>

#include "viewlogic/list_geometry.h"

namespace {

// Keys the editor keeps from the program's shortcuts: Return, Escape, Delete and
// every Ctrl combination (copy, paste and undo belong to the text).
bool IsEditorKey(const QKeyEvent* key, bool withDelete) {
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return true;
        case Qt::Key_Delete:
            return withDelete;
        default:
            return withDelete && (key->modifiers() & Qt::ControlModifier);
    }
}

// A committed text is never null, even when empty: null means cancelled.
QString Committed(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

}  // namespace

CInPlaceEdit::CInPlaceEdit(QWidget* list, QWidget* parent, int row, int subItem, CStockInfo* data,
                           const QString& initial)
    : QLineEdit(parent), m_pList(list), m_nRow(row), m_nSubItem(subItem), m_pData(data) {
    setObjectName(QStringLiteral("inPlaceEdit"));
    setFont(list->font());
    setText(initial);
    selectAll();
}

bool CInPlaceEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        IsEditorKey(static_cast<QKeyEvent*>(event), true)) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            m_bEscape = true;
            [[fallthrough]];
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_pList->setFocus(Qt::OtherFocusReason);
            return;
        default:
            QLineEdit::keyPressEvent(event);
            Grow();
    }
}

void CInPlaceEdit::Grow() {
    const QWidget* area = parentWidget();
    if (area == nullptr)
        return;
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int right = GrownEditorRight(x(), x() + width(), textWidth, area->width());
    if (right > x() + width())
        resize(right - x(), height());
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Opening the editor's own context menu does not end the edit.
    if (m_bDone || event->reason() == Qt::PopupFocusReason)
        return;
    m_bDone = true;
    emit finished(
        CLabelEdit{m_nRow, m_nSubItem, m_pData, m_bEscape ? QString() : Committed(text())});
}

CInPlaceCombo::CInPlaceCombo(QWidget* list, QWidget* parent, int row, int subItem, CStockInfo* data,
                             const QStringList& choices, int preselect)
    : QComboBox(parent), m_pList(list), m_nRow(row), m_nSubItem(subItem), m_pData(data) {
    setObjectName(QStringLiteral("inPlaceCombo"));
    setFont(list->font());
    setEditable(false);
    setMaxVisibleItems(5);
    addItems(choices);
    setCurrentIndex(preselect >= 0 && preselect < choices.size() ? preselect : -1);
    // Picking an item ends the edit at once.
    connect(this, &QComboBox::activated, this, [this] { m_pList->setFocus(Qt::OtherFocusReason); });
}

bool CInPlaceCombo::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        IsEditorKey(static_cast<QKeyEvent*>(event), false)) {
        event->accept();
        return true;
    }
    return QComboBox::event(event);
}

void CInPlaceCombo::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            m_bEscape = true;
            [[fallthrough]];
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_pList->setFocus(Qt::OtherFocusReason);
            return;
        default:
            QComboBox::keyPressEvent(event);
    }
}

void CInPlaceCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // The open drop-down list takes the focus for a moment; that is no end.
    if (m_bDone || event->reason() == Qt::PopupFocusReason)
        return;
    m_bDone = true;
    emit finished(
        CLabelEdit{m_nRow, m_nSubItem, m_pData, m_bEscape ? QString() : Committed(currentText())});
}
