// The date entry field of every dialog that asks for a date: an edit that always
// shows a valid date as three segments, changed one at a time by typing digits or
// stepping with the arrow keys, and a drop button beside it that opens the month
// calendar. The dialogs read the date from the control (never by parsing its text).
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "dialogs/calendar_popup.h"
#include "viewlogic/date_model.h"

class QToolButton;
class CDateEdit;

// The edit part: turns keys and clicks into calls on the date model.
class CDateLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CDateLineEdit(CDateEdit& owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CDateEdit& m_owner;
};

class CDateEdit : public QWidget {
    Q_OBJECT
public:
    explicit CDateEdit(QWidget* parent = nullptr);
    ~CDateEdit() override;

    // Ignored (false) unless the date is valid.
    bool SetDate(int year, int month, int day);
    void GetDate(int& year, int& month, int& day) const;
    // The local date of a time; false when the time cannot be converted.
    bool SetTime(int64_t time);
    // Local midnight of the date; false when a stored time cannot hold it.
    bool GetTime(int64_t& time) const;
    // The day the calendar marks as today (the program's tick time).
    void SetToday(int64_t time);

    QString Text() const;
    CDateLineEdit* LineEdit() const { return m_edit; }
    QToolButton* DropButton() const { return m_button; }
    CCalendarPopup* Calendar() const { return m_calendar; }
    CDateModel& Model() { return m_model; }

    // Opens the calendar below the drop button (Alt+Down or the button).
    void OnDropDown();
    // Writes the text and selects the current segment.
    void UpdateText();

signals:
    void DateChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    friend class CDateLineEdit;
    void OnDaySelected();
    void CloseCalendar();

    CDateModel m_model;
    CDateLineEdit* m_edit;
    QToolButton* m_button;
    QPointer<CCalendarPopup> m_calendar;
    int m_todayYear = 2000, m_todayMonth = 1, m_todayDay = 1;
};
