// The month calendar that the date control drops down: a pop-up window over the
// calendar model, with the locale's first day of the week, day letters and title
// picture, arrow buttons for the previous and next month and an up-down pair for the
// year. Choosing a day emits DaySelected; the owner reads the date and deletes it.
#pragma once

#include <QLocale>
#include <QWidget>

#include "viewlogic/calendar_model.h"

class QToolButton;

class CCalendarPopup : public QWidget {
    Q_OBJECT
public:
    // A pop-up owned by `owner`, showing `date`, marking `today`.
    CCalendarPopup(QWidget* owner, CCalDate date, CCalDate today);

    CCalDate GetDate() const { return m_model.Date(); }
    const CCalendarModel& Model() const { return m_model; }
    // Shows the window in `rect` (global coordinates) and takes the focus.
    void Create(const QRect& rect);
    // The title: the month name and year in the locale's picture.
    QString TitleText() const;
    // The seven header letters, left to right.
    QStringList HeaderLetters() const;

    QToolButton* PreviousButton() const { return m_previous; }
    QToolButton* NextButton() const { return m_next; }

signals:
    void DaySelected();
    void Closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Apply(ECalAction action);
    void ReadLocale();
    void PlaceButtons();

    CCalendarModel m_model;
    QLocale m_locale;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_yearUp;
    QToolButton* m_yearDown;
};
