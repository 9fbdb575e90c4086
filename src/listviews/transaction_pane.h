// The main window's list pane commands: "Sec&urities" and "&Transactions" switch the
// pane between the securities list and the transaction list, the transaction list's
// own commands act on it while it is shown, and "&Print...", "Print Pre&view" and
// "P&rint Setup..." print whichever list the pane shows.
#pragma once

class CMainFrame;
class CTransactionView;
class ITransactionEntries;

// Creates the transaction list, shows it in place of the current pane, fills it and
// gives its commands their handlers. `entries` null: the entry dialogs.
CTransactionView* InstallTransactionList(CMainFrame& frame, ITransactionEntries* entries = nullptr);

// Shows the transaction list (true) or the securities list in the pane, as the View
// commands do; false when that list was shown already.
bool ShowListPane(CMainFrame& frame, bool transactions);

// The pane switch and the print commands; called once when the window is created.
void InstallListPaneCommands(CMainFrame& frame);
