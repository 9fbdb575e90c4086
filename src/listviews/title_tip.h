// A title tip: a small borderless pop-up showing the whole text of a list cell that
// is too narrow for it, placed exactly over the cell so the text seems to run on past
// the column. It never takes the input: clicks and the wheel reach the list below,
// which hides the tip when the mouse leaves the cell, on a key and on focus loss.
// After such a hide it stays away for the double-click time, so a click that hid it
// can still become a double click on the list.
#pragma once

#include <QElapsedTimer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

class CTitleTip : public QWidget {
    Q_OBJECT

public:
    // Milliseconds of a steady clock; tests pass their own.
    using Clock = std::function<qint64()>;

    explicit CTitleTip(QWidget* list);

    // Shows `text` over `cell` (in the list's viewport coordinates) when the text,
    // starting `textOffset` pixels into the cell, does not fit, or always when the
    // caller knows the cell shows it shortened. Nothing while shown or within the
    // double-click time of the last hide.
    void Show(const QRect& cell, const QString& text, int textOffset, bool shortened = false);
    // Hides the tip and remembers when, for the double-click guard.
    void Hide();
    // Hides the tip without starting the guard (the mouse moved off the cell).
    void HideForMove();
    // Whether a point of the list's viewport still keeps the tip up.
    bool KeepsTip(const QPoint& viewportPos) const;
    bool IsShown() const { return isVisible(); }
    QString GetText() const { return m_strText; }

    void SetClock(Clock clock) { m_clock = std::move(clock); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_pList;
    QRect m_hitRect;  // in the list viewport's coordinates
    QString m_strText;
    qint64 m_tLastHide = 0;
    bool m_bHidden = false;  // hidden by Hide since the last show
    QElapsedTimer m_timer;
    Clock m_clock;
};
