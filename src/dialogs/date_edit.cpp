/*
 * Keeps one date model behind a line edit that shows it as text. Keys and clicks go to the model,
 * and UpdateText then writes the text afresh and selects the current segment, so the text is
 * output only and never parsed. Dates set from outside or picked in the calendar go through
 * SetDate, which lets the model refuse them and then emits DateChanged. The calendar is a
 * short-lived popup: it starts on the model's date, reports a day once and is closed.
 */
#include "dialogs/date_edit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <ctime>

#include "dialogs/calendar_popup.h"
#include "document/portfolio_entry.h"

CDateLineEdit::CDateLineEdit(CDateEdit& owner) : QLineEdit(&owner), m_owner(owner) {
    // Two two-digit parts, a four-digit year and two separators make ten characters; QLineEdit
    // would cut a longer text even when the program sets it.
    setMaxLength(10);
    // Pasting or editing the text freely would bypass the segments.
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setAccessibleName(QStringLiteral("Date"));
}

// QLineEdit's own key handler is never called, so Backspace, Delete and the paste keys cannot edit
// the text behind the model's back.
void CDateLineEdit::keyPressEvent(QKeyEvent* event) {
    CDateModel& model = m_owner.m_model;
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Tested before the switch, where a Down key would step the segment instead.
    if (key == Qt::Key_Down && (mods & Qt::AltModifier)) {
        m_owner.OnDropDown();
        return;
    }
    switch (key) {
        case Qt::Key_Left:
            model.PreviousSegment();
            break;
        case Qt::Key_Right:
            model.NextSegment();
            break;
        case Qt::Key_Up:
            model.IncrementSegment();
            emit m_owner.DateChanged();
            break;
        case Qt::Key_Down:
            model.DecrementSegment();
            emit m_owner.DateChanged();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_F1:
            // The dialog's own keys: default button, Cancel, focus moves, help.
            event->ignore();
            return;
        default: {
            if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
                event->ignore();
                return;
            }
            const QString text = event->text();
            if (text.size() == 1) {
                const QChar c = text.at(0);
                // isDigit also accepts digits of other scripts; the limit of 128 keeps the
                // subtraction within 0 to 9, as '7' gives 55 - 48 = 7.
                if (c.isDigit() && c.unicode() < 128) {
                    if (model.TypeDigit(c.unicode() - '0'))
                        emit m_owner.DateChanged();
                } else if (c.unicode() < 128 &&
                           model.IsSeparatorKey(static_cast<char>(c.unicode()))) {
                    model.NextSegment();
                }
            }
            break;
        }
    }
    // Also reached by keys that changed nothing, which puts the selection back on the current
    // segment.
    m_owner.UpdateText();
}

void CDateLineEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const int pos = cursorPositionAt(event->position().toPoint());
    // The segment is set before the focus, because focusInEvent already calls UpdateText and would
    // otherwise select the former segment first.
    m_owner.m_model.SetCurrentSegment(m_owner.m_model.SegmentAt(pos));
    setFocus(Qt::MouseFocusReason);
    m_owner.UpdateText();
}

// QLineEdit would select a word here; a second click just picks the segment again.
void CDateLineEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void CDateLineEdit::mouseMoveEvent(QMouseEvent* event) {
    // No drag selection: one segment is always the selection.
    event->accept();
}

void CDateLineEdit::focusInEvent(QFocusEvent* event) {
    // The base handler may select the whole text when focus arrives by Tab, so UpdateText comes
    // after it to narrow the selection to one segment.
    QLineEdit::focusInEvent(event);
    m_owner.UpdateText();
}

void CDateLineEdit::focusOutEvent(QFocusEvent* event) {
    // Read before FinishTyping, so that a year altered there can be told from one left alone;
    // DateChanged is emitted only for the former.
    const unsigned year = m_owner.m_model.Year();
    m_owner.m_model.FinishTyping();
    QLineEdit::focusOutEvent(event);
    m_owner.UpdateText();
    if (year != m_owner.m_model.Year())
        emit m_owner.DateChanged();
}

CDateEdit::CDateEdit(QWidget* parent)
    : QWidget(parent), m_edit(new CDateLineEdit(*this)), m_button(new QToolButton(this)) {
    m_button->setArrowType(Qt::DownArrow);
    // A click on the button leaves the focus in the edit, so it does not end the typing through
    // focusOutEvent.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAccessibleName(QStringLiteral("Open calendar"));
    m_button->setToolTip(QStringLiteral("Open calendar (Alt+Down)"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, &CDateEdit::OnDropDown);
    // One reading of the clock serves both calls, so the date and the calendar's today agree even
    // around midnight.
    const std::time_t now = std::time(nullptr);
    SetTime(static_cast<int64_t>(now));
    SetToday(static_cast<int64_t>(now));
    // Wide enough for the longest date and the frame of the edit.
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("88/88/8888")) +
                            16);
}

CDateEdit::~CDateEdit() {
    CloseCalendar();
    // Gone before the base destructor moves the focus away from it, which would
    // otherwise reach this half-destroyed control through the edit's focus handler.
    delete m_edit;
}

// DateChanged follows every accepted date, even one equal to the date already shown; a refused
// date leaves the text alone and emits nothing.
bool CDateEdit::SetDate(int year, int month, int day) {
    // Checked before the casts, where -1 would turn into a huge unsigned number.
    if (year < 0 || month < 0 || day < 0)
        return false;
    if (!m_model.SetDate(static_cast<unsigned>(year), static_cast<unsigned>(month),
                         static_cast<unsigned>(day))) {
        return false;
    }
    UpdateText();
    emit DateChanged();
    return true;
}

void CDateEdit::GetDate(int& year, int& month, int& day) const {
    unsigned y = 0, m = 0, d = 0;
    m_model.GetDate(y, m, d);
    year = static_cast<int>(y);
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

bool CDateEdit::SetTime(int64_t time) {
    int y = 0, m = 0, d = 0;
    return TimeToEntryDate(time, y, m, d) && SetDate(y, m, d);
}

bool CDateEdit::GetTime(int64_t& time) const {
    int y = 0, m = 0, d = 0;
    GetDate(y, m, d);
    return EntryDateToTime(y, m, d, time);
}

void CDateEdit::SetToday(int64_t time) {
    TimeToEntryDate(time, m_todayYear, m_todayMonth, m_todayDay);
}

QString CDateEdit::Text() const {
    return m_edit->text();
}

// The text goes first because setText drops the selection.
void CDateEdit::UpdateText() {
    m_edit->setText(QString::fromStdString(m_model.Text()));
    int start = 0, length = 0;
    m_model.SegmentRange(m_model.CurrentSegment(), start, length);
    m_edit->setSelection(start, length);
}

void CDateEdit::CloseCalendar() {
    // Deleted later: the calendar may be in the middle of its own event handler.
    if (m_calendar) {
        // Deletion waits for the event loop, so the signals are cut now; a day reported by the old
        // calendar would otherwise be read from its successor.
        m_calendar->disconnect(this);
        m_calendar->hide();
        m_calendar->deleteLater();
        m_calendar = nullptr;
    }
}

void CDateEdit::OnDropDown() {
    // At most one calendar exists: pressing the button again replaces the open one.
    CloseCalendar();
    int y = 0, m = 0, d = 0;
    GetDate(y, m, d);
    m_calendar = new CCalendarPopup(this, CCalDate{y, m, d},
                                    CCalDate{m_todayYear, m_todayMonth, m_todayDay});
    connect(m_calendar, &CCalendarPopup::DaySelected, this, &CDateEdit::OnDaySelected);
    // Below the drop button, from its left edge, one pixel down.
    const QPoint corner = m_button->mapToGlobal(QPoint(0, m_button->height() + 1));
    m_calendar->Create(QRect(corner, QSize(150, 150)));
}

void CDateEdit::OnDaySelected() {
    if (!m_calendar)
        return;
    // Copied before CloseCalendar, which clears m_calendar.
    const CCalDate d = m_calendar->GetDate();
    CloseCalendar();
    SetDate(d.year, d.month, d.day);
    m_edit->setFocus(Qt::PopupFocusReason);
}

void CDateEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        m_model.SetDefaultFormat();
        UpdateText();
    }
    QWidget::changeEvent(event);
}
