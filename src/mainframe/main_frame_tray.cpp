// The tray icon with its menu ("Update All Symbols", "Clear All Alerts", "Exit"),
// hiding the window to the tray and showing it again, and always on top. The window
// hides to the tray only while the icon is really visible, so it can always be found.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include "viewlogic/command_ids.h"
#include "mainframe/command_table.h"
#include "mainframe/main_frame.h"
#include "mainframe/version_text.h"
#include "res/command_icons.h"

namespace {

// The program's tray pictures: 228 normal, 230 alert.
QIcon TrayPicture(bool alert) {
    return TrayIcon(alert ? kIconTrayAlert : kIconTrayNormal);
}

}  // namespace

void CMainFrame::CreateTrayMenu() {
    m_pTrayMenu = new QMenu(this);
    m_pTrayMenu->setObjectName("trayMenu");
    struct CItem {
        int m_nId;
        const char* m_pszText;
    };
    const CItem items[] = {{kCmdUpdateAll, "&Update All Symbols"},
                           {kCmdClearAllAlerts, "&Clear All Alerts"},
                           {0, nullptr},
                           {kCmdAppExit, "E&xit"}};
    for (const CItem& item : items) {
        if (item.m_nId == 0) {
            m_pTrayMenu->addSeparator();
            continue;
        }
        QAction* a = m_pTrayMenu->addAction(QString::fromLatin1(item.m_pszText));
        a->setData(item.m_nId);
        const int id = item.m_nId;
        connect(a, &QAction::triggered, this, [this, id] { m_pCommands->Execute(id); });
    }
    m_pTrayMenu->setDefaultAction(m_pTrayMenu->actions().value(0));
    connect(m_pTrayMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* a : m_pTrayMenu->actions())
            if (const int id = CCommandTable::IdOf(a)) {
                m_pCommands->Update(id);
                a->setEnabled(m_pCommands->Action(id)->isEnabled());
            }
    });
}

bool CMainFrame::EnableTrayIcon(bool on) {
    if (!on) {
        if (m_pTray != nullptr)
            m_pTray->hide();
        return true;
    }
    if (m_pTray != nullptr && m_pTray->isVisible())
        return true;
    if (!m_env.m_bTrayAllowed || !QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    if (m_pTray == nullptr) {
        m_pTray = new QSystemTrayIcon(TrayPicture(false), this);
        m_pTray->setToolTip(QString::fromLatin1(kAppTitle));
        m_pTray->setContextMenu(m_pTrayMenu);
        connect(m_pTray, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger)
                        OnTrayClick();
                    else if (reason == QSystemTrayIcon::DoubleClick)
                        OnTrayDoubleClick();
                });
    }
    m_bTrayAlertIcon = false;
    m_pTray->setIcon(TrayPicture(false));
    m_pTray->show();
    return m_pTray->isVisible();
}

void CMainFrame::SetTrayAlertIcon(bool on) {
    if (m_pTray == nullptr || !m_pTray->isVisible())
        return;
    m_bTrayAlertIcon = on ? !m_bTrayAlertIcon : false;
    m_pTray->setIcon(TrayPicture(m_bTrayAlertIcon));
}

void CMainFrame::OnTrayClick() {
    ShowMainWindow(true);
}

// The first item of the tray menu, then the window comes back.
void CMainFrame::OnTrayDoubleClick() {
    m_pCommands->Execute(kCmdUpdateAll);
    ShowMainWindow(true);
}

void CMainFrame::ShowMainWindow(bool show) {
    if (isVisible() && !show) {
        // Only to a tray icon the user can see and click.
        if (m_pTray == nullptr || !m_pTray->isVisible()) {
            showMinimized();
            return;
        }
        hide();
        return;
    }
    if (!show)
        return;
    if (!isVisible() || isMinimized()) {
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        QWidget::show();
    }
    raise();
    activateWindow();
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    if (m_settings.IsSysTrayOn() && m_pTray != nullptr && m_pTray->isVisible())
        // After the window manager has finished minimising.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                ShowMainWindow(false);
        });
}

void CMainFrame::ApplyTopMost(bool on) {
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (QWindow* window = windowHandle(); window != nullptr && isVisible()) {
        // Without hiding and showing the window again, as setWindowFlags would.
        overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

// "Always on Top": the window's state changes first, the setting follows.
void CMainFrame::OnAlwaysOnTop() {
    const bool on = m_settings.m_nTopMost == 0;
    ApplyTopMost(on);
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        m_settings.m_nTopMost = on ? 1 : 0;
}
