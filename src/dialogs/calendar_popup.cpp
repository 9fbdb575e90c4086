/*
 * Draws a month calendar in a pop-up window and feeds mouse, key and button input to the calendar
 * model. The model holds the date, the cell rectangles and their marks; most handlers hand it an
 * event and pass the action it returns to Apply, which repaints, beeps, closes or reports the
 * chosen day. Sizes flow the other way: a resize lays out the model first, and buttons and
 * painting then take their places from it.
 */
#include "dialogs/calendar_popup.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

int FirstDayOf(const QLocale& locale) {
    // Qt counts Monday 1 to Sunday 7; the model Monday 0 to Sunday 6.
    return static_cast<int>(locale.firstDayOfWeek()) - 1;
}

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setArrowType(arrow);
    b->setAutoRaise(true);
    b->setIconSize(QSize(10, 10));
    // Without a focus policy a click on an arrow leaves the focus on the pop-up, so its key
    // handling goes on working.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAccessibleName(name);
    b->setToolTip(name);
    return b;
}

}  // namespace

CCalendarPopup::CCalendarPopup(QWidget* owner, CCalDate date, CCalDate today)
    : QWidget(owner, Qt::Popup),
      m_model(date, today, FirstDayOf(QLocale())),
      m_previous(MakeArrow(this, Qt::LeftArrow, QStringLiteral("Previous month"))),
      m_next(MakeArrow(this, Qt::RightArrow, QStringLiteral("Next month"))),
      m_yearUp(MakeArrow(this, Qt::UpArrow, QStringLiteral("Next year"))),
      m_yearDown(MakeArrow(this, Qt::DownArrow, QStringLiteral("Previous year"))) {
    // Closing only hides the window, so the owner can still read the date afterwards and must
    // delete the object itself.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    // Tracking delivers mouse moves with no button held, which the hover mark depends on.
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Calendar"));
    ReadLocale();
    connect(m_previous, &QToolButton::clicked, this, [this] {
        // The month buttons repaint whatever the model did, while the year buttons below let the
        // answer of OnYearSpin choose the action.
        m_model.ChangeMonth(-1);
        Apply(ECalAction::kRepaint);
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        m_model.ChangeMonth(1);
        Apply(ECalAction::kRepaint);
    });
    connect(m_yearUp, &QToolButton::clicked, this,
            [this] { Apply(m_model.OnYearSpin(m_model.Date().year + 1)); });
    connect(m_yearDown, &QToolButton::clicked, this,
            [this] { Apply(m_model.OnYearSpin(m_model.Date().year - 1)); });
    resize(150, 150);
}

// Takes the current default locale for the title and day letters and gives the model its first
// weekday. The model's own today is passed back, so a change of locale does not move the day
// marked as today.
void CCalendarPopup::ReadLocale() {
    m_locale = QLocale();
    m_model.SetLocale(FirstDayOf(m_locale), m_model.Today());
}

void CCalendarPopup::Create(const QRect& rect) {
    setGeometry(rect);
    show();
    setFocus(Qt::PopupFocusReason);
}

// Only the order and the year's length are taken from the short date format: "M/d/yy" leads to
// "MMMM yy", and "yyyy-MM-dd" to "yyyy MMMM".
QString CCalendarPopup::TitleText() const {
    const QString shortFormat = m_locale.dateFormat(QLocale::ShortFormat);
    const bool yearFirst = shortFormat.trimmed().startsWith(QLatin1Char('y'));
    const bool century = shortFormat.contains(QStringLiteral("yyyy"));
    QString picture;
    if (yearFirst)
        picture = century ? QStringLiteral("yyyy MMMM") : QStringLiteral("yy MMMM");
    else
        picture = century ? QStringLiteral("MMMM yyyy") : QStringLiteral("MMMM yy");
    const CCalDate& d = m_model.Date();
    return m_locale.toString(QDate(d.year, d.month, d.day), picture);
}

QStringList CCalendarPopup::HeaderLetters() const {
    QStringList letters(CCalendarModel::kColumns);
    for (int weekday = 0; weekday < 7; ++weekday) {
        // Qt numbers the days from Monday 1, the loop from Monday 0, hence the added 1. The list
        // has its full size from the start because the model's column for a weekday need not
        // follow the loop's order.
        const QString name = m_locale.dayName(weekday + 1, QLocale::ShortFormat);
        letters[m_model.HeaderColumn(weekday)] = name.left(1).toUpper();
    }
    return letters;
}

void CCalendarPopup::PlaceButtons() {
    const CCalRect& l = m_model.LeftArrow();
    const CCalRect& r = m_model.RightArrow();
    // The arrow buttons are a little larger than the arrows so they are easy to hit.
    m_previous->setGeometry(l.left, l.top, l.Width() + 6, l.Height() + 8);
    // Starting 6 further left and being 6 wider keeps the right edge in place: an arrow at 130
    // with width 8 becomes a button from 124 with width 14, and both end at 138.
    m_next->setGeometry(r.left - 6, r.top, r.Width() + 6, r.Height() + 8);
    // Works on a copy, so the model's rectangle stays as laid out. Both edges move by 6, which
    // keeps the width.
    CCalRect spin = m_model.SpinRect();
    spin.left -= 6;
    spin.right -= 6;
    // The halves are whole numbers: a height of 15 gives two buttons of 7 and leaves the lowest
    // row unused.
    m_yearUp->setGeometry(spin.left, spin.top, spin.Width(), spin.Height() / 2);
    m_yearDown->setGeometry(spin.left, spin.top + spin.Height() / 2, spin.Width(),
                            spin.Height() / 2);
}

void CCalendarPopup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The model must be laid out before PlaceButtons, which reads the arrow and spin rectangles
    // from it.
    m_model.Layout(width(), height());
    PlaceButtons();
}

void CCalendarPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    // The title fills the gap between the previous-month button and the year buttons. It takes
    // their real geometry, so it follows the enlarged buttons rather than the model's arrows.
    QRect title(m_previous->geometry().right() + 2, 2, 0, 20);
    title.setRight(m_yearUp->geometry().left() - 3);
    p.setPen(pal.color(QPalette::ButtonText));
    p.drawText(title, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, TitleText());

    const QStringList letters = HeaderLetters();
    for (int c = 0; c < CCalendarModel::kColumns; ++c) {
        const CCalRect& h = m_model.HeaderCell(c);
        p.drawText(QRect(h.left, h.top, h.Width(), h.Height()), Qt::AlignCenter, letters[c]);
    }
    const CCalRect& first = m_model.HeaderCell(0);
    const CCalRect& last = m_model.HeaderCell(CCalendarModel::kColumns - 1);
    // A dark line with a light one directly below it gives the rule under the day letters an
    // engraved look.
    const int lineY = first.bottom + 2;
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(first.left - 2, lineY, last.right + 2, lineY);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(first.left - 2, lineY + 1, last.right + 2, lineY + 1);

    for (int r = 0; r < CCalendarModel::kRows; ++r) {
        for (int c = 0; c < CCalendarModel::kColumns; ++c) {
            const CCalendarModel::Cell& cell = m_model.CellAt(r, c);
            const QRect rc(cell.rect.left, cell.rect.top, cell.rect.Width(), cell.rect.Height());
            QColor text = pal.color(QPalette::ButtonText);
            // The chosen day is tested first, so it gets the highlight colours even when it lies
            // outside the shown month; only other days of neighbouring months are greyed.
            if (cell.marks & kCalChosen) {
                p.fillRect(rc, pal.color(QPalette::Highlight));
                text = pal.color(QPalette::HighlightedText);
            } else if (!(cell.marks & kCalThisMonth)) {
                text = pal.color(QPalette::Disabled, QPalette::ButtonText);
            }
            if (cell.marks & kCalHover) {
                p.setPen(pal.color(QPalette::Highlight));
                // drawRect covers one pixel more than the given width and height, so the rectangle
                // is reduced by 1 to stay inside the cell.
                p.drawRect(rc.adjusted(0, 0, -1, -1));
            }
            if (cell.marks & kCalToday) {
                p.setPen(pal.color(QPalette::Dark));
                // This frame lies one pixel outside the cell on each side: for a cell covering
                // pixels 10 to 29 it runs from 9 to 30. It therefore stays visible around the
                // hover frame when a day has both marks.
                p.drawRect(rc.adjusted(-1, -1, 0, 0));
            }
            // The frames above may have changed the pen, so the text colour is set only now.
            p.setPen(text);
            p.drawText(rc, Qt::AlignCenter | Qt::TextSingleLine, QString::number(cell.day));
        }
    }
}

void CCalendarPopup::Apply(ECalAction action) {
    switch (action) {
        case ECalAction::kNone:
            break;
        case ECalAction::kRepaint:
            update();
            break;
        case ECalAction::kBeep:
            QApplication::beep();
            break;
        case ECalAction::kClose:
            close();
            break;
        case ECalAction::kDaySelected:
            // The repaint is requested before the signal, so no member is touched after the
            // owner's slots have run. The pop-up does not close itself here; that is left to the
            // owner.
            update();
            emit DaySelected();
            break;
    }
}

// The base class is not called, although its handler would close a pop-up on a press outside it.
// Such a press reaches the model with coordinates outside the window, and its answer decides.
void CCalendarPopup::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    Apply(m_model.OnPress(pos.x(), pos.y()));
}

void CCalendarPopup::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    Apply(m_model.OnRelease(pos.x(), pos.y()));
}

void CCalendarPopup::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    Apply(m_model.OnMove(pos.x(), pos.y()));
}

void CCalendarPopup::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    ECalKey key;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key = ECalKey::kEnter;
            break;
        case Qt::Key_Escape:
            key = ECalKey::kEscape;
            break;
        case Qt::Key_PageUp:
            key = ECalKey::kPageUp;
            break;
        case Qt::Key_PageDown:
            key = ECalKey::kPageDown;
            break;
        case Qt::Key_Left:
            key = ECalKey::kLeft;
            break;
        case Qt::Key_Right:
            key = ECalKey::kRight;
            break;
        case Qt::Key_Up:
            key = ECalKey::kUp;
            break;
        case Qt::Key_Down:
            key = ECalKey::kDown;
            break;
        default:
            // Other keys go to the base class and return at once, since key has no value on this
            // path.
            QWidget::keyPressEvent(event);
            return;
    }
    Apply(m_model.OnKey(key, control));
}

void CCalendarPopup::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        ReadLocale();
        update();
    }
    QWidget::changeEvent(event);
}

// Sent on hiding rather than on closing, so the owner hears of it whether the window was closed by
// Apply or hidden in another way.
void CCalendarPopup::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit Closed();
}
