/*
 * Paints the cells of the list and places the in-place editors over them. Painting goes from
 * background to icon to text, with the first column treated apart because it holds the icon and
 * the label. The view creates the editors and takes their results, so the delegate's usual data
 * transfer and key handling are switched off here. Each placement also leaves the editor's area in
 * the view's m_editorRect.
 */
#include "listviews/list_item_delegate.h"

#include <QPainter>

#include "listviews/list_icons.h"
#include "listviews/list_view_ex.h"
#include "listviews/security_list_model.h"
#include "viewlogic/list_geometry.h"

namespace {

// The icon with its overlay, blended half into `blend` when it is valid.
QPixmap Compose(const QPixmap& icon, const QPixmap& overlay, const QColor& blend) {
    // A copy of the pixmap shares its data until it is painted on, so the loaded icon set stays
    // unchanged.
    QPixmap out = icon;
    if (out.isNull())
        return out;
    if (!overlay.isNull() || blend.isValid()) {
        QPainter p(&out);
        if (!overlay.isNull())
            p.drawPixmap(0, 0, overlay);
        if (blend.isValid()) {
            QColor half = blend;
            half.setAlpha(128);
            // SourceAtop keeps the icon's own transparency, so the tint colours its drawn pixels
            // and not the square around it. The overlay is already in place and is tinted too.
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            p.fillRect(out.rect(), half);
        }
    }
    return out;
}

}  // namespace

CListItemDelegate::CListItemDelegate(CListViewEx* view)
    : QStyledItemDelegate(view), m_pView(view) {}

void CListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const CListViewEx& view = *m_pView;
    const QPalette& pal = option.palette;
    const int column = index.column();
    const QRect cell = option.rect;
    // An open editor holds the focus in place of the list, so it counts as focus here; otherwise
    // the selection could vanish during an edit.
    const bool selected = (option.state & QStyle::State_Selected) &&
                          (view.hasFocus() || view.GetShowSelectionAlways() || view.GetEditor());
    // Without full-row selection only the first column shows it.
    const bool highlight = selected && (view.GetFullRowSel() || column == 0);
    const QRect label = column == 0 ? view.LabelRect(cell) : cell;
    painter->save();
    // The strip under the icon keeps the base colour, so the highlight begins at the label.
    if (column == 0 && label.left() > cell.left())
        painter->fillRect(QRect(cell.left(), cell.top(), label.left() - cell.left(), cell.height()),
                          pal.color(QPalette::Base));
    painter->fillRect(label,
                      highlight ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    if (column == 0) {
        if (const CListIcons* icons = view.GetIcons()) {
            const int icon = index.data(CSecurityListModel::kIconRole).toInt();
            const int overlay = index.data(CSecurityListModel::kOverlayRole).toInt();
            const QPixmap image = Compose(icons->Image(icon), icons->Overlay(overlay),
                                          selected ? pal.color(QPalette::Highlight) : QColor());
            // Centres the icon in the row: a row 20 high puts it 2 pixels below the top.
            const int y = cell.top() + (cell.height() - CListIcons::kSize) / 2;
            painter->drawPixmap(QRect(cell.left() + 2, y, CListIcons::kSize, CListIcons::kSize),
                                image);
        }
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const QFontMetrics metrics(option.font);
        const int margin = column == 0 ? kLabelMargin : kCellMargin;
        const int inset = column == 0 ? kLabelInset : kCellInset;
        const QString shown = CListViewEx::MakeShortString(metrics, text, label.width(), margin);
        int align = Qt::AlignLeft;
        // A shortened text always starts at the left, so its beginning shows.
        if (shown.size() == text.size())
            align = index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
        painter->setFont(option.font);
        painter->setPen(highlight ? pal.color(QPalette::HighlightedText)
                                  : pal.color(QPalette::Text));
        painter->drawText(label.adjusted(inset, 0, -inset, 0),
                          align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, shown);
    }
    painter->restore();
}

QWidget* CListItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const {
    return m_pView->CreateEditor(parent, index);
}

// Left empty on purpose: the base class would put the model's value into the editor and replace
// the text and selection it was built with.
void CListItemDelegate::setEditorData(QWidget*, const QModelIndex&) const {
    // The editors start with their own texts.
}

// The base class would write the editor's value straight into the model, past the view's own
// handling of a cancelled edit.
void CListItemDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {
    // The owning view applies the result (OnEndLabelEdit).
}

// Runs again whenever the view lays out its editors, so it must respect a width gained by typing.
// QRect::bottom() is the last row of pixels inside, while the helpers take the edge after it: top
// 40 and height 18 give bottom() 57, passed as 58.
void CListItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
    const QRect cell = option.rect;
    const int clientRight = m_pView->viewport()->width();
    if (qobject_cast<CInPlaceCombo*>(editor)) {
        const auto r =
            ComboEditorRect(cell.left(), cell.width(), clientRight, cell.top(), cell.bottom() + 1);
        // Without a rectangle the editor and m_editorRect stay as they were.
        if (r) {
            m_pView->m_editorRect = QRect(r->left, r->top, r->Width(), r->Height());
            // The selection field is one row high; the open list shows five rows.
            editor->setGeometry(r->left, r->top, r->Width(), cell.height());
        }
        return;
    }
    const CListRect r =
        TextEditorRect(cell.left(), cell.width(), clientRight, cell.top(), cell.bottom() + 1);
    // A text that grew the editor keeps its width.
    const int width = std::max(r.Width(), editor->x() == r.left ? editor->width() : 0);
    m_pView->m_editorRect = QRect(r.left, r.top, r.Width(), r.Height());
    editor->setGeometry(r.left, r.top, std::min(width, clientRight - r.left), r.Height());
}

// Skips QStyledItemDelegate's filter, which would itself commit or close the editor on Tab,
// Return, Escape or focus loss. The editors handle their ending keys and focus loss themselves,
// and a second handler could close them before they report.
bool CListItemDelegate::eventFilter(QObject* object, QEvent* event) {
    return QObject::eventFilter(object, event);
}
