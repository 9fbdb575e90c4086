// Per-user desktop entry, document type and icons.
#include "app/desktop_integration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include "res/command_icons.h"

namespace {

// Registers the program with an XDG desktop by placing four files under a data directory: the
// application entry, the MIME package and two SVG icons. InstallDesktopIntegration builds the
// contents of all four first, then decides for each file on its own whether it is needed and
// writes it through WriteFile. What was written then decides which cache tools are started. The
// files refer to one another by name, so the MIME type and the icon names inside the texts must
// agree with the paths listed here.
constexpr const char* kDesktopFile = "applications/quorvane.desktop";
constexpr const char* kMimeFile = "mime/packages/quorvane.xml";
constexpr const char* kAppIconFile = "icons/hicolor/scalable/apps/quorvane.svg";
constexpr const char* kDocIconFile =
    "icons/hicolor/scalable/mimetypes/application-x-quorvane-document.svg";

// The Exec key's quoting: an argument with reserved characters is put in double
// quotes, inside which '"', '`', '$' and '\' take a backslash.
QString QuoteExecArgument(const QString& arg) {
    // The percent sign is left out of this set because it needs no quotes: a path ending in 100%
    // becomes 100%% and stays bare.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument needs quotes as well, or it would vanish from the command line.
    bool needs = arg.isEmpty();
    for (const QChar c : arg)
        needs = needs || reserved.contains(c);
    // "%" is the field-code character and is always doubled.
    QString text = arg;
    text.replace('%', QStringLiteral("%%"));
    if (!needs)
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        // Two layers of escaping build up from here. For /a$b this loop gives "/a\$b", and the
        // doubling after it gives "/a\\$b". A reader undoes the string layer first and the quoting
        // second, so the two steps must keep this order. One backslash in the path ends up as
        // four.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // In a desktop file's string value a backslash itself is written twice.
    quoted.replace('\\', QStringLiteral("\\\\"));
    return quoted;
}

// Whether a data directory other than the user's already has the file: a system-wide
// install, whose entry the user's copy would only hide.
bool KnownSystemWide(const QString& relative, const QString& dataHome) {
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& dir : dirs) {
        // cleanPath evens out trailing slashes and dot segments but does not follow symbolic
        // links. The comparison is with the directory passed in, so under a custom dataHome the
        // usual user directory is searched too.
        if (QDir::cleanPath(dir) == QDir::cleanPath(dataHome))
            continue;
        if (QFileInfo::exists(dir + '/' + relative))
            return true;
    }
    return false;
}

// QSaveFile writes to a temporary file and renames it on commit, so a failure leaves no
// half-written file under the final name.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result needs no test here: QSaveFile remembers a failed write and commit() then returns
    // false.
    file.write(bytes);
    return file.commit();
}

// A resource that cannot be opened gives empty bytes, which the installer passes over without
// listing the file as failed.
QByteArray ResourceBytes(const QString& resource) {
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void StartDetached(const QString& tool, const QStringList& args) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (!program.isEmpty())
        QProcess::startDetached(program, args);
}

}  // namespace

QString DesktopEntryText(const QString& executable) {
    // arg() replaces %1 and leaves %f alone, since no digit follows that percent sign. The desktop
    // later puts the opened document's path there.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Version=1.0\n"
               "Name=Quorvane\n"
               "GenericName=Quote Monitor\n"
               "Comment=Watch the prices of your securities\n"
               "Exec=%1 %f\n"
               "Icon=quorvane\n"
               "Terminal=false\n"
               "Categories=Office;Finance;Qt;\n"
               "MimeType=application/x-quorvane-document;\n"
               "Keywords=stocks;quotes;portfolio;ticker;\n")
        .arg(QuoteExecArgument(executable));
}

QString MimePackageText() {
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-quorvane-document\">\n"
        "    <comment>QVN Document</comment>\n"
        "    <icon name=\"application-x-quorvane-document\"/>\n"
        "    <glob pattern=\"*.stk\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n");
}

CDesktopIntegrationResult InstallDesktopIntegration(const QString& dataHomeIn, bool refreshCaches) {
    const QString dataHome =
        dataHomeIn.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             : dataHomeIn;
    CDesktopIntegrationResult result;
    if (dataHome.isEmpty())
        return result;

    const QString executable = QCoreApplication::applicationFilePath();
    const struct {
        const char* relative;
        QByteArray bytes;
    } files[] = {
        {kDesktopFile, DesktopEntryText(executable).toUtf8()},
        {kMimeFile, MimePackageText().toUtf8()},
        {kAppIconFile, ResourceBytes(QStringLiteral(":/icons/quorvane.svg"))},
        {kDocIconFile, ResourceBytes(QStringLiteral(":/icons/quorvane-document.svg"))},
    };
    bool mimeWritten = false, desktopWritten = false;
    for (const auto& f : files) {
        const QString relative = QString::fromLatin1(f.relative);
        const QString path = dataHome + '/' + relative;
        // An existing file is not overwritten, so a change to the texts above reaches only users
        // who do not have the file yet. A file skipped here appears in neither list of the result.
        if (QFileInfo::exists(path) || KnownSystemWide(relative, dataHome) || f.bytes.isEmpty())
            continue;
        if (!WriteFile(path, f.bytes)) {
            result.failed.push_back(path);
            continue;
        }
        result.written.push_back(path);
        mimeWritten = mimeWritten || relative == QLatin1String(kMimeFile);
        desktopWritten = desktopWritten || relative == QLatin1String(kDesktopFile);
    }
    // The tools start after the loop so that the new files are in place when they are read.
    // Writing only icons starts neither tool.
    if (refreshCaches && mimeWritten)
        StartDetached(QStringLiteral("update-mime-database"), {dataHome + QStringLiteral("/mime")});
    if (refreshCaches && desktopWritten)
        StartDetached(QStringLiteral("update-desktop-database"),
                      {dataHome + QStringLiteral("/applications")});
    return result;
}
