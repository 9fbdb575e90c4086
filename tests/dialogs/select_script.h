// Answers the Select dialogs that a dialog under test opens modally: each answer is a
// line to choose (or -1 for Cancel), taken in order; what each dialog offered is kept.
#pragma once

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <deque>

#include "dialogs/select_dlg.h"

class CSelectScript : public QObject {
public:
    explicit CSelectScript(std::deque<int> answers) : m_answers(std::move(answers)) {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &CSelectScript::Poll);
        m_timer.start();
    }
    std::vector<QStringList> m_offers;
    std::vector<QString> m_titles;

private:
    void Poll() {
        auto* dlg = qobject_cast<CSelectDlg*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible() || dlg == m_last.data())
            return;
        m_last = dlg;
        QStringList lines;
        for (int i = 0; i < dlg->List()->count(); ++i)
            lines << dlg->List()->item(i)->text();
        m_offers.push_back(lines);
        m_titles.push_back(dlg->windowTitle());
        const int answer = m_answers.empty() ? -1 : m_answers.front();
        if (!m_answers.empty())
            m_answers.pop_front();
        if (answer < 0) {
            dlg->reject();
        } else {
            dlg->List()->setCurrentRow(answer);
            dlg->OnOK();
        }
    }
    std::deque<int> m_answers;
    QTimer m_timer;
    QPointer<CSelectDlg> m_last;
};
