// The report list both main lists build on: a table of rows with its own painting
// (icons with overlays, texts shortened with "...", the selection across the whole
// row or the first column only), grid lines drawn over the visible area, title tips
// over shortened cells, hit tests by row and column, and the in-place editors over
// one cell. A click on a cell of a selected row asks the owning view whether to edit
// it (OnBeginLabelEdit); the editor's result comes back through OnEndLabelEdit.
#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include "listviews/in_place_editors.h"

class CListIcons;
class CListItemDelegate;
class CTitleTip;

class CListViewEx : public QTableView {
    Q_OBJECT

public:
    explicit CListViewEx(QWidget* parent = nullptr);
    ~CListViewEx() override;

    // Selection across every column (on) or the first column only; true when changed.
    bool SetFullRowSel(bool on);
    bool GetFullRowSel() const { return m_bFullRow; }
    // "view_grid": 0 none, 1 dotted, 2 solid.
    void SetGridLines(bool on, bool solid);
    bool GetGridLines() const { return m_bGrid; }
    bool IsSolidGrid() const { return m_bSolidGrid; }
    void SetTitleTips(bool on) { m_bTitleTips = on; }
    bool GetTitleTips() const { return m_bTitleTips; }
    // Whether the selection shows while the list does not have the focus.
    void SetShowSelectionAlways(bool on) { m_bShowSelAlways = on; }
    bool GetShowSelectionAlways() const { return m_bShowSelAlways; }
    // The row icons (null: none); their width moves the first column's text.
    void SetIcons(const CListIcons* icons);
    const CListIcons* GetIcons() const { return m_pIcons; }
    int GetSmallImageWidth() const;
    CTitleTip& GetTitleTip() const { return *m_pTip; }

    // The row under a point of the viewport (-1 for none) and its column.
    int HitTestEx(const QPoint& pos, int* column = nullptr) const;
    // The same with the cell's rectangle, cut at the viewport's right edge.
    int CellRectFromPoint(const QPoint& pos, QRect* rect, int* column = nullptr) const;

    // Opens a text editor over the cell; null when the cell cannot be edited.
    CInPlaceEdit* EditSubLabel(int row, int column);
    // Opens a drop-down list over the cell; null for a column narrower than 10 pixels.
    CInPlaceCombo* ShowInPlaceList(int row, int column, const QStringList& choices, int preselect);
    // The editor open now (null when none) and the rectangle it was given.
    QWidget* GetEditor() const { return m_pEditor.data(); }
    QRect GetEditorRect() const { return m_editorRect; }

    // The text as a cell of `width` pixels shows it: unchanged when it fits with
    // `margin`, else cut from the end with "..." appended.
    static QString MakeShortString(const QFontMetrics& metrics, const QString& text, int width,
                                   int margin);
    // How the first column and the others place their texts.
    QRect LabelRect(const QRect& cell) const;

    void RepaintSelectedItems();

protected:
    // A click on a cell of a selected row: open an editor with EditSubLabel or
    // ShowInPlaceList, or do nothing.
    virtual void OnBeginLabelEdit(int row, int column);
    // The editor closed; its row follows the row's moves while it was open.
    virtual void OnEndLabelEdit(const CLabelEdit& result);
    // The item data of a row, handed to the editors.
    virtual CStockInfo* GetItemData(int row) const;
    // The edited row went away (its category changed, the document was emptied)
    // while the editor was open: the editor is gone and its text dropped. `data` is
    // the row's item data as it was; it may no longer exist.
    virtual void OnEditAbandoned(const CStockInfo* data);

public:
    void setModel(QAbstractItemModel* model) override;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    friend class CListItemDelegate;
    enum class EditorKind { kNone, kText, kCombo };
    struct CPendingEditor {
        EditorKind kind = EditorKind::kNone;
        QStringList choices;
        int preselect = -1;
        QRect rect;
    };

    bool PrepareEditor(int row, int column);
    QWidget* OpenEditor(int row, int column);
    void EditorFinished(QWidget* editor, const CLabelEdit& result);
    QWidget* CreateEditor(QWidget* parent, const QModelIndex& index);
    void PaintGrid(QPainter& painter);
    void TakeFocusForScroll();
    void AbandonEdit();

    CListItemDelegate* m_pDelegate;
    CTitleTip* m_pTip;
    const CListIcons* m_pIcons = nullptr;
    bool m_bFullRow = false;
    bool m_bGrid = false;
    bool m_bSolidGrid = false;
    bool m_bTitleTips = false;
    bool m_bShowSelAlways = true;
    CPendingEditor m_pending;
    QPointer<QWidget> m_pEditor;
    QPersistentModelIndex m_editIndex;
    const CStockInfo* m_pEditData = nullptr;
    QRect m_editorRect;
};
