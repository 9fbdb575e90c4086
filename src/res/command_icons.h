// The program's icons: one per tool-bar and list command, the program and document
// icons, and the two tray icons. They are SVG files compiled into the ui library
// (":/icons/..."), drawn in colours that read on light and dark palettes.
#pragma once

#include <QIcon>
#include <QString>

// The icon of a command id (57600 "New", 32778 "Update All", ...); a null icon for a
// command that has none.
QIcon CommandIcon(int commandId);
// The resource path of a command's icon; "" when it has none.
QString CommandIconPath(int commandId);

// The program's icon (window, About box, desktop file).
QIcon ProgramIcon();
// The icon of a document file (.stk) on the desktop.
QIcon DocumentIcon();
// The tray icons: 228 the normal one, 230 the one an alert blinks with.
inline constexpr int kIconTrayNormal = 228;
inline constexpr int kIconTrayAlert = 230;
QIcon TrayIcon(int iconId);

// Every command id that has an icon, in the order of the tool bars and then the lists.
const int* CommandIconIds(int* count);
