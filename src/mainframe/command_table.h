// The main window's commands: one QAction per command id, its menu text, status prompt
// and shortcuts from one table, and an update function that decides whether it is
// enabled and checked. Menus run the updates of their actions before they show
// (aboutToShow) and the frame runs all of them on idle, so tool-bar buttons follow the
// same rules. A command that has no handler yet stays disabled: the window never
// offers a command that does nothing.
#pragma once

#include <QObject>

#include <functional>
#include <map>

class QAction;
class QMenu;
class QWidget;

// The text of one command: menu text (with "&" and, after a tab, the shortcut shown),
// the prompt of the status bar and the tool tip.
struct CCommandText {
    int m_nId;
    const char* m_pszText;
    const char* m_pszPrompt;
    const char* m_pszShortcuts;  // ";"-separated key sequences, "" for none
};

// The command texts, in id order; null when the id is not a command of the window.
const CCommandText* FindCommandText(int id);

class CCommandTable : public QObject {
    Q_OBJECT
public:
    // The state an update function sets; both start at "enabled, no check mark".
    struct CState {
        bool m_bEnabled = true;
        int m_nChecked = -1;  // -1 not checkable, 0 unchecked, 1 checked
    };
    using Handler = std::function<void()>;
    using Updater = std::function<void(CState&)>;

    // Actions are parented to `owner`, whose window receives their shortcuts.
    explicit CCommandTable(QWidget* owner);

    // The action of `id`, made on first use from the text table (or `text`).
    QAction* Action(int id, const char* text = nullptr);
    // Gives the command a handler and, optionally, an update function; without an
    // update function the command is always enabled.
    void SetHandler(int id, Handler handler, Updater updater = {});
    bool HasHandler(int id) const;
    // The handler and update function set now (empty when none), so a pane that
    // takes a shared command over can hand it back.
    Handler GetHandler(int id) const;
    Updater GetUpdater(int id) const;
    // Runs the command as a menu pick would: only when it has a handler and is enabled.
    bool Execute(int id);

    void Update(int id);
    void UpdateAll();
    // Updates the actions of `menu` before it shows.
    void UpdateMenu(QMenu* menu);
    // Connects `menu` so its actions are updated each time it opens.
    void WatchMenu(QMenu* menu);

    // The command id an action carries in its data; 0 when it carries none.
    static int IdOf(const QAction* action);

private:
    struct CEntry {
        QAction* m_pAction = nullptr;
        Handler m_handler;
        Updater m_updater;
    };
    void Apply(CEntry& entry);

    QWidget* m_pOwner;
    std::map<int, CEntry> m_entries;
};
