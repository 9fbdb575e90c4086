// Paints one cell of a report list from the model's cached texts: the row icon with
// its overlay in the first column, the text shortened to the column, the selection
// colours (and the icon blended into them). It also makes the list's in-place editors
// and gives them their rectangles.
#pragma once

#include <QStyledItemDelegate>

class CListViewEx;

class CListItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CListItemDelegate(CListViewEx* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    // The editors handle their own keys and focus; see in_place_editors.h.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    CListViewEx* m_pView;
};
