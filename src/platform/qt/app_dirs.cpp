// The program's data directory.
#include "platform/qt/app_dirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

std::vector<std::string> ProgramDataDirectories() {
    std::vector<std::string> dirs;
    // applicationDirPath() resolves a symbolic link to the program file, so a link in
    // another folder of PATH still finds the install's data.
    const QString appDir = QCoreApplication::applicationDirPath();
    if (!appDir.isEmpty())
        dirs.push_back(QDir::cleanPath(appDir + "/../share/quorvane").toStdString());
#ifdef QVN_INSTALL_DATADIR
    const std::string installed =
        QDir::cleanPath(QStringLiteral(QVN_INSTALL_DATADIR)).toStdString();
    if (dirs.empty() || dirs.front() != installed)
        dirs.push_back(installed);
#endif
    return dirs;
}

std::string ProgramDataDirectory() {
    const std::vector<std::string> dirs = ProgramDataDirectories();
    for (const auto& dir : dirs) {
        if (QFileInfo(QString::fromStdString(dir)).isDir())
            return dir;
    }
    return dirs.empty() ? std::string() : dirs.front();
}

std::string ProgramDataFile(const std::string& name) {
    return ProgramDataDirectory() + "/" + name;
}
