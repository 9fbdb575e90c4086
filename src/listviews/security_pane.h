// Puts the security list into the main window as its securities pane and gives the
// window's category commands (New, Delete, Rename) their handlers and enabling rules.
#pragma once

class CBaseReportView;
class CMainFrame;

// Creates the list, shows it in place of the current pane and fills it.
CBaseReportView* InstallSecurityList(CMainFrame& frame);
