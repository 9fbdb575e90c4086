// The one-second timer: the tick engine does the work; the frame gives it the document,
// the network, the panes and the alerts, and shows what it says in status pane 1.
#include <QLabel>
#include <QTimer>

#include "mainframe/main_frame.h"
#include "platform/qt/cp1252.h"

bool CMainFrame::IsTimerRunning() const {
    return m_pTimer->isActive();
}

bool CMainFrame::IsMarketOpen() const {
    return m_pTick->IsMarketOpen();
}

void CMainFrame::SetUpdateStatus(const std::string& text, bool resize) {
    if (m_pUpdatePane == nullptr)
        return;
    const QString shown = FromCp1252(text);
    if (resize) {
        // The text's width in the bar's font plus the pane's frame and margins.
        const int margins = 2 * m_pUpdatePane->frameWidth() + 2 * m_pUpdatePane->margin() + 8;
        m_pUpdatePane->setFixedWidth(m_pUpdatePane->fontMetrics().horizontalAdvance(shown) +
                                     margins);
    }
    m_pUpdatePane->setText(shown);
}
