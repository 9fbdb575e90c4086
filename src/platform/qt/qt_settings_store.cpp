// The QSettings back end of the settings store.
#include "platform/qt/qt_settings_store.h"

#include "platform/qt/cp1252.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace {

constexpr const char* kOrganisation = "Brantholm";
constexpr const char* kApplication = "Quorvane";

QString Key(std::string_view section, std::string_view name) {
    return QString::fromLatin1(section.data(), static_cast<qsizetype>(section.size())) + '/' +
           QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Text is kept as the program's bytes; Latin-1 carries every byte through unchanged.
QString ToQString(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString ConfigDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
           kOrganisation;
}

void MakeOwnerOnlyDirectory(const QString& dir) {
    QDir().mkpath(dir);
    ::chmod(QFile::encodeName(dir).constData(), 0700);
}

}  // namespace

CQtSettingsStore::CQtSettingsStore(const std::string& path) : m_path(path) {
    const QString file = QString::fromStdString(path);
    MakeOwnerOnlyDirectory(QFileInfo(file).absolutePath());
    // Made owner-only before anything is written, so no secret is ever readable.
    if (!QFileInfo::exists(file)) {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    RestrictFile();
    m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

CQtSettingsStore::~CQtSettingsStore() {
    Flush();
}

std::optional<std::string> CQtSettingsStore::ReadText(std::string_view section,
                                                      std::string_view name) const {
    const QVariant value = m_settings->value(Key(section, name));
    if (!value.isValid())
        return std::nullopt;
    // An edited file may hold unquoted commas, which QSettings reads as a list.
    if (value.typeId() == QMetaType::QStringList)
        return ToBytes(value.toStringList().join(','));
    return ToBytes(value.toString());
}

void CQtSettingsStore::WriteNumber(std::string_view section, std::string_view name, int64_t value) {
    m_settings->setValue(Key(section, name), QString::number(value));
}

void CQtSettingsStore::WriteText(std::string_view section, std::string_view name,
                                 std::string_view value) {
    m_settings->setValue(Key(section, name), ToQString(value));
}

void CQtSettingsStore::Remove(std::string_view section, std::string_view name) {
    m_settings->remove(Key(section, name));
}

bool CQtSettingsStore::Flush() {
    // QSettings writes a new file and renames it over the old one, which may give it
    // the default mode; the mode is restricted again after every write.
    m_settings->sync();
    RestrictFile();
    return m_settings->status() == QSettings::NoError;
}

std::string CQtSettingsStore::GetLocation() const {
    return ToCp1252(QString::fromStdString(m_path));
}

void CQtSettingsStore::RestrictFile() const {
    ::chmod(m_path.c_str(), 0600);
}

std::string CQtSettingsStore::DefaultPath() {
    return (ConfigDirectory() + '/' + kApplication + ".ini").toStdString();
}

std::string CQtSettingsStore::SecretKeyPath() {
    return (ConfigDirectory() + '/' + kApplication + ".key").toStdString();
}

std::string UserDataDirectory() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        '/' + kOrganisation + '/' + kApplication;
    QDir().mkpath(dir);
    return dir.toStdString();
}

std::vector<std::string> ServerFileDirectories() {
    std::vector<std::string> dirs{UserDataDirectory()};
    // Installed: <prefix>/bin/quorvane and <prefix>/share/quorvane.
    const QString appDir = QCoreApplication::applicationDirPath();
    dirs.push_back(QDir::cleanPath(appDir + "/../share/quorvane").toStdString());
    return dirs;
}
