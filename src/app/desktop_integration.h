// The program's place on the user's desktop: an entry in the application menu
// ("quorvane.desktop"), the document type application/x-quorvane-document for *.stk
// files, and the program and document icons, in the user's XDG data directory
// ($XDG_DATA_HOME, else ~/.local/share). Only what is missing is written, and nothing
// when the desktop already knows the program from a system-wide install; nothing is
// ever written outside the user's own data directory.
#pragma once

#include <QString>
#include <QStringList>

struct CDesktopIntegrationResult {
    QStringList written;  // files written now
    QStringList failed;   // files that could not be written
};

// The text of the desktop entry that starts `executable`.
QString DesktopEntryText(const QString& executable);
// The text of the MIME package that describes the document type.
QString MimePackageText();

// Writes what is missing under `dataHome` (default: the user's XDG data directory).
// When `refreshCaches` is set and something was written, the desktop's MIME and
// application caches are refreshed by their tools where installed (run directly,
// never through a shell, and not waited for).
CDesktopIntegrationResult InstallDesktopIntegration(const QString& dataHome = QString(),
                                                    bool refreshCaches = true);
