// Settings of the main frame: loading them at creation (with the tool-bar layout of
// the section "Toolbars3"), saving them with a failure the user gets to see, and the
// saved window placement.
#include <QByteArray>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QToolBar>

#include "document/ledgerwick_doc.h"
#include "mainframe/main_frame.h"
#include "mainframe/window_placement.h"
#include "platform/settings_store.h"
#include "quotes/settings_loader.h"

namespace {

constexpr const char* kBarSection = "Toolbars3";
constexpr const char* kBarState = "state";
// The version the bar layout is written with; a layout of another build is ignored.
constexpr int kBarStateVersion = 1;

}  // namespace

void CMainFrame::LoadSettings() {
    m_pLoader->m_fnUpdateAutoState = [this] { m_pTick->UpdateAutoState(); };
    m_pLoader->m_fnRestoreBars = [this] { RestoreBarState(); };
    m_pLoader->m_fnSaveBars = [this] { SaveBarState(); };
    m_pLoader->LoadSettings();
}

void CMainFrame::SaveSettings() {
    SaveSettingsReported();
}

bool CMainFrame::SaveSettingsReported() {
    if (!m_pLoader)
        return false;
    // The live current server is the one saved.
    m_settings.m_nQuoteServer = m_servers.GetCurrentServerId();
    m_recent.Add(AbsolutePath(m_pDoc->GetPathName()));
    m_recent.Save(*m_env.m_pStore);
    return m_pLoader->SaveSettingsAndReport(*this);
}

void CMainFrame::SaveBarState() {
    const QByteArray state = saveState(kBarStateVersion).toBase64();
    m_env.m_pStore->WriteText(kBarSection, kBarState, state.toStdString());
}

void CMainFrame::RestoreBarState() {
    const auto text = m_env.m_pStore->ReadText(kBarSection, kBarState);
    if (text && !text->empty())
        restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*text)), kBarStateVersion);
}

void CMainFrame::SaveWindowPlacement() {
    CWindowPlacement::Read(*this).Save(*m_env.m_pStore);
}

bool CMainFrame::RestoreWindowPlacement(int32_t showCmd) {
    return CWindowPlacement::Load(*m_env.m_pStore).Restore(*this, showCmd);
}

int32_t CMainFrame::StoredShowCommand() const {
    return CWindowPlacement::Load(*m_env.m_pStore).m_nShowCmd;
}
