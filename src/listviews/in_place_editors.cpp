/*
 * Lets a cell editor end in exactly one report, whichever way the edit ends. The keys and the
 * combo's pick do not report themselves: they move the focus to the list, and the focus-out
 * handler asks the shared CInPlaceCell for the result and emits it. A click elsewhere takes the
 * same path, so committing and cancelling differ only in the escape flag.
 */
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
            // Without `withDelete`, as in the drop-down list, Ctrl combinations stay with the
            // program.
            return withDelete && (key->modifiers() & Qt::ControlModifier);
    }
}

// A committed text is never null, even when empty: null means cancelled.
QString Committed(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

}  // namespace

// Qt offers a key as ShortcutOverride before it looks for a matching shortcut. Accepting it makes
// the key arrive as an ordinary key press instead.
bool CInPlaceCell::KeepShortcut(QEvent* event, bool withDelete) {
    if (event->type() != QEvent::ShortcutOverride ||
        !IsEditorKey(static_cast<QKeyEvent*>(event), withDelete))
        return false;
    event->accept();
    return true;
}

bool CInPlaceCell::EndOnKey(const QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Escape:
            // Set before End, because moving the focus runs the focus-out handler at once, and
            // Finish reads the flag there.
            m_bEscape = true;
            [[fallthrough]];
        case Qt::Key_Return:
        case Qt::Key_Enter:
            End();
            return true;
        default:
            return false;
    }
}

void CInPlaceCell::End() {
    m_pList->setFocus(Qt::OtherFocusReason);
}

// After Escape the text is null whatever was typed; Return on an emptied field gives an empty text
// that is not null, which counts as a commit. The done flag guards against a second focus loss,
// for example while the editor is being closed.
std::optional<CLabelEdit> CInPlaceCell::Finish(const QFocusEvent* event, const QString& text) {
    if (m_bDone || event->reason() == Qt::PopupFocusReason)
        return std::nullopt;
    m_bDone = true;
    return CLabelEdit{m_nRow, m_nSubItem, m_pData, m_bEscape ? QString() : Committed(text)};
}

CInPlaceEdit::CInPlaceEdit(QWidget* list, QWidget* parent, int row, int subItem, CStockInfo* data,
                           const QString& initial)
    : QLineEdit(parent), m_cell(list, row, subItem, data) {
    setObjectName(QStringLiteral("inPlaceEdit"));
    setFont(list->font());
    setText(initial);
    selectAll();
}

bool CInPlaceEdit::event(QEvent* event) {
    if (CInPlaceCell::KeepShortcut(event, true))
        return true;
    return QLineEdit::event(event);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event) {
    if (m_cell.EndOnKey(event))
        return;
    // The base class changes the text first, so that Grow measures it with the new key included.
    QLineEdit::keyPressEvent(event);
    Grow();
}

// Widens the editor to the right, with the parent's width passed as the limit. It does not shrink
// when text is deleted, and the left edge stays put.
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
    if (const auto result = m_cell.Finish(event, text()))
        emit finished(*result);
}

CInPlaceCombo::CInPlaceCombo(QWidget* list, QWidget* parent, int row, int subItem, CStockInfo* data,
                             const QStringList& choices, int preselect)
    : QComboBox(parent), m_cell(list, row, subItem, data) {
    setObjectName(QStringLiteral("inPlaceCombo"));
    setFont(list->font());
    setEditable(false);
    setMaxVisibleItems(5);
    addItems(choices);
    // An index outside the choices leaves nothing selected: with three choices, 3 becomes -1.
    // Leaving the list without a pick then reports an empty text, not a cancel.
    setCurrentIndex(preselect >= 0 && preselect < choices.size() ? preselect : -1);
    // Picking an item ends the edit at once.
    connect(this, &QComboBox::activated, this, [this] { m_cell.End(); });
}

bool CInPlaceCombo::event(QEvent* event) {
    if (CInPlaceCell::KeepShortcut(event, false))
        return true;
    return QComboBox::event(event);
}

void CInPlaceCombo::keyPressEvent(QKeyEvent* event) {
    if (m_cell.EndOnKey(event))
        return;
    QComboBox::keyPressEvent(event);
}

void CInPlaceCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // The open drop-down list takes the focus for a moment; that is no end.
    if (const auto result = m_cell.Finish(event, currentText()))
        emit finished(*result);
}
