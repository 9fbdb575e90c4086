// Icons by command id.
#include "res/command_icons.h"

#include <iterator>

namespace {

// `file` is the bare name; the folder and ".svg" are added where the path is built.
struct CIconEntry {
    int commandId;
    const char* file;  // under :/icons/
};

// The row order is what CommandIconIds hands out. Two commands may share a picture, as 32788 and
// 32789 do, but an id belongs here once, since the path lookup stops at the first match.
constexpr CIconEntry kIcons[] = {
    // Standard tool bar.
    {57600, "file-new"},       // New
    {57601, "file-open"},      // Open
    {57603, "file-save"},      // Save
    {57635, "edit-cut"},       // Cut
    {57634, "edit-copy"},      // Copy
    {57637, "edit-paste"},     // Paste
    {57607, "file-print"},     // Print
    {57664, "help-about"},     // About
    {57669, "help-context"},   // Context help
    {32906, "update-wizard"},  // Software Update Wizard
    // Symbol tool bar.
    {32843, "graph-intraday"},
    {32844, "graph-endofday"},
    {32858, "graph-allocation"},
    {32868, "news"},
    {32790, "view-properties"},
    {32812, "category-new"},
    {32813, "category-delete"},
    {32807, "category-export"},
    // Network tool bar.
    {32778, "update-all"},
    {32775, "stop"},
    {32804, "go"},
    {32839, "lookup"},
    // Security list and frame commands.
    {32780, "symbol-new"},
    {32779, "symbol-delete"},
    {32787, "symbol-properties"},
    {32781, "update-selected"},
    {32788, "alert-clear"},
    {32789, "alert-clear"},
    {32825, "file-import"},
    {32796, "file-export"},
    {32782, "preferences"},
    {57636, "find"},
    {32880, "ticker-bar"},
    {32915, "history-data"},
};

constexpr int kIdsCount = static_cast<int>(std::size(kIcons));

// Copies the ids out of the table at compile time, so CommandIconIds can return a plain int array
// that cannot drift from kIcons.
struct CIdList {
    int ids[kIdsCount];
    constexpr CIdList() : ids() {
        for (int i = 0; i < kIdsCount; ++i)
            ids[i] = kIcons[i].commandId;
    }
};
constexpr CIdList kIds;

QIcon IconFile(const char* name) {
    return QIcon(QStringLiteral(":/icons/") + QLatin1String(name) + QStringLiteral(".svg"));
}

}  // namespace

// A new icon needs just a row in kIcons, as this search and the id list both work from the table.
QString CommandIconPath(int commandId) {
    for (const auto& e : kIcons) {
        if (e.commandId == commandId)
            return QStringLiteral(":/icons/") + QLatin1String(e.file) + QStringLiteral(".svg");
    }
    return {};
}

QIcon CommandIcon(int commandId) {
    const QString path = CommandIconPath(commandId);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

QIcon ProgramIcon() {
    return IconFile("quorvane");
}

QIcon DocumentIcon() {
    return IconFile("quorvane-document");
}

QIcon TrayIcon(int iconId) {
    // An id other than kIconTrayAlert gets the normal icon.
    return IconFile(iconId == kIconTrayAlert ? "tray-alert" : "tray-normal");
}

// `count` may be null. The array is static: it stays valid for the whole run and the caller must
// not free it.
const int* CommandIconIds(int* count) {
    if (count)
        *count = kIdsCount;
    return kIds.ids;
}
