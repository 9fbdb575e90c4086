// nmcli calls of the dial-up service. Queries wait for nmcli (bounded by
// kQueryMs); a dial and a hang-up run in the background, and a dial reports its
// end through the event sink. Names and secrets are handed over as Latin-1, the
// model's text bytes.
#include "quotes/net/nm_dial_up.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "quotes/net/nmcli_output.h"

namespace {

QString ToQ(const std::string& s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}
std::string FromQ(const QString& s) {
    return s.toLatin1().toStdString();
}
std::string FromUtf8(const QByteArray& b) {
    return FromQ(QString::fromUtf8(b));
}

// The settings that hold the user name and the password of a connection type.
struct SecretKeys {
    const char* type;
    const char* user;
    const char* password;
};
constexpr SecretKeys kSecretKeys[] = {
    {"gsm", "gsm.username", "gsm.password"},
    {"cdma", "cdma.username", "cdma.password"},
    {"pppoe", "pppoe.username", "pppoe.password"},
    {"vpn", "vpn.user-name", "vpn.secrets.password"},
};

const SecretKeys* KeysOf(const std::string& type) {
    for (const auto& k : kSecretKeys) {
        if (type == k.type)
            return &k;
    }
    return nullptr;
}

struct ErrorText {
    uint32_t error;
    const char* text;
};
constexpr ErrorText kErrorTexts[] = {
    {kDialErrorInvalidHandle, "The dial-up connection handle is not valid."},
    {kDialErrorBadInput, "The dial-up entry, user name or password is not valid."},
    {kDialErrorUnavailable, "The nmcli program could not be run."},
    {kDialErrorCannotFindEntry, "The dial-up entry does not exist."},
    {kDialErrorTimeout, "The dial-up connection timed out."},
    {kDialErrorDevice, "The dial-up connection could not be activated."},
    {kDialErrorServiceNotRunning, "NetworkManager is not running."},
};

uint32_t StateFromNm(const std::string& state) {
    if (state == "activated")
        return kDialStateConnected;
    if (state == "activating")
        return kDialStateConnectDevice;
    return kDialStateDisconnected;
}

bool HasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

QProcess* MakeProcess(QObject* parent) {
    auto* p = new QProcess(parent);
    // nmcli's own words go into status texts: keep them in one language and
    // its terse output free of translations.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");
    p->setProcessEnvironment(env);
    p->setStandardInputFile(QProcess::nullDevice());
    return p;
}

}  // namespace

CNmDialUp::CNmDialUp(const QString& program, QObject* parent)
    : QObject(parent),
      m_program(program.isEmpty() ? QStandardPaths::findExecutable("nmcli") : program) {}

CNmDialUp::~CNmDialUp() {
    for (auto& [handle, job] : m_dials) {
        job.process->disconnect(this);
        job.process->kill();
        job.process->waitForFinished(1000);
    }
    if (m_refresh) {
        m_refresh->disconnect(this);
        m_refresh->kill();
        m_refresh->waitForFinished(1000);
    }
}

int CNmDialUp::RunQuery(const QStringList& args, std::string& out, std::string& err) {
    if (!IsAvailable())
        return -1;
    std::unique_ptr<QProcess> p(MakeProcess(nullptr));
    p->start(m_program, args);
    if (!p->waitForStarted(kQueryMs) || !p->waitForFinished(kQueryMs)) {
        p->kill();
        p->waitForFinished(1000);
        return -1;
    }
    out = p->readAllStandardOutput().toStdString();
    err = p->readAllStandardError().toStdString();
    return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
}

void CNmDialUp::Detach(const QStringList& args) {
    QProcess* p = MakeProcess(this);
    connect(p, &QProcess::finished, p, &QObject::deleteLater);
    connect(p, &QProcess::errorOccurred, p, [p](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            p->deleteLater();
    });
    p->start(m_program, args);
}

uint32_t CNmDialUp::ErrorFromExit(int exitCode, const std::string& err) {
    uint32_t error = kDialErrorDevice;
    switch (exitCode) {
        case -1:
            error = kDialErrorUnavailable;
            break;
        case 2:
            error = kDialErrorBadInput;
            break;
        case 3:
            error = kDialErrorTimeout;
            break;
        case 8:
            error = kDialErrorServiceNotRunning;
            break;
        case 10:
            error = kDialErrorCannotFindEntry;
            break;
        default:
            break;
    }
    std::string detail = FromUtf8(QByteArray::fromStdString(err).trimmed());
    const size_t eol = detail.find('\n');
    if (eol != std::string::npos)
        detail.resize(eol);
    m_errorDetail[error] = detail;
    return error;
}

DialHandle CNmDialUp::HandleOf(const std::string& entry) {
    auto [it, added] = m_handles.emplace(entry, m_nextHandle);
    if (added)
        ++m_nextHandle;
    return it->second;
}

std::string CNmDialUp::EntryOf(DialHandle handle) const {
    for (const auto& [entry, h] : m_handles) {
        if (h == handle)
            return entry;
    }
    return {};
}

uint32_t CNmDialUp::EnumEntries(std::vector<std::string>& entries) {
    std::string out, err;
    const int rc = RunQuery({"-t", "-f", "NAME", "connection", "show"}, out, err);
    if (rc != 0)
        return ErrorFromExit(rc, err);
    for (const auto& fields : ParseNmcliTerse(out))
        entries.push_back(FromUtf8(QByteArray::fromStdString(fields[0])));
    return 0;
}

void CNmDialUp::ReadActive(const std::string& out) {
    m_active.clear();
    for (const auto& fields : ParseNmcliTerse(out)) {
        if (fields.size() < 2)
            continue;
        m_active[FromUtf8(QByteArray::fromStdString(fields[0]))] = StateFromNm(fields[1]);
    }
    m_bHaveActive = true;
    m_activeAge.start();
}

static const QStringList kActiveArgs = {"-t", "-f", "NAME,STATE", "connection", "show", "--active"};

uint32_t CNmDialUp::RefreshActive() {
    std::string out, err;
    const int rc = RunQuery(kActiveArgs, out, err);
    if (rc != 0)
        return ErrorFromExit(rc, err);
    ReadActive(out);
    return 0;
}

void CNmDialUp::StartRefresh() {
    if (m_refresh)
        return;
    m_refresh = MakeProcess(this);
    connect(m_refresh, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && code == 0)
            ReadActive(m_refresh->readAllStandardOutput().toStdString());
        m_refresh->deleteLater();
        m_refresh = nullptr;
    });
    connect(m_refresh, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        m_refresh->deleteLater();
        m_refresh = nullptr;
    });
    m_refresh->start(m_program, kActiveArgs);
}

uint32_t CNmDialUp::EnumConnections(std::vector<CDialConnection>& connections) {
    if (!IsAvailable())
        return kDialErrorUnavailable;
    // The status pane and the scheduler ask every second: the first answer is
    // read at once, later ones come from a list refreshed in the background.
    if (!m_bHaveActive) {
        if (const uint32_t error = RefreshActive(); error != 0)
            return error;
    } else if (m_activeAge.elapsed() >= kCacheMs) {
        StartRefresh();
    }
    for (const auto& [entry, state] : m_active)
        connections.push_back({HandleOf(entry), entry});
    return 0;
}

uint32_t CNmDialUp::GetConnectStatus(DialHandle handle, uint32_t& state) {
    const std::string entry = EntryOf(handle);
    auto it = m_active.find(entry);
    if (entry.empty() || it == m_active.end())
        return kDialErrorInvalidHandle;
    state = it->second;
    return 0;
}

uint32_t CNmDialUp::EntryType(const std::string& entry, std::string& type) {
    std::string out, err;
    const int rc =
        RunQuery({"-g", "connection.type", "connection", "show", "id", ToQ(entry)}, out, err);
    if (rc != 0)
        return ErrorFromExit(rc, err);
    type = QByteArray::fromStdString(out).trimmed().toStdString();
    return 0;
}

uint32_t CNmDialUp::Dial(const std::string& entry, const std::string& user,
                         const std::string& password, DialHandle& handle) {
    if (!IsAvailable())
        return kDialErrorUnavailable;
    if (entry.empty())
        return kDialErrorCannotFindEntry;
    // A line break would end the secrets line early and start another setting.
    if (HasLineBreak(user) || HasLineBreak(password))
        return kDialErrorBadInput;
    std::string type;
    if (const uint32_t error = EntryType(entry, type); error != 0)
        return error;
    const SecretKeys* keys = KeysOf(type);

    if (keys && !user.empty() && user != "*") {
        std::string out, err;
        const int rc = RunQuery(
            {"connection", "modify", "--temporary", "id", ToQ(entry), keys->user, ToQ(user)}, out,
            err);
        if (rc != 0)
            return ErrorFromExit(rc, err);
    }

    QStringList args = {"--wait", "90", "connection", "up", "id", ToQ(entry)};
    DialJob job;
    job.entry = entry;
    if (keys && !password.empty()) {
        QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (dir.isEmpty())
            dir = QDir::tempPath();
        job.secrets = std::make_unique<QTemporaryFile>(dir + "/qvn-dial-XXXXXX");
        if (!job.secrets->open())
            return kDialErrorNotEnoughMemory;
        job.secrets->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray line = QByteArray(keys->password) + ':' + ToQ(password).toUtf8() + '\n';
        if (job.secrets->write(line) != line.size() || !job.secrets->flush())
            return kDialErrorNotEnoughMemory;
        args << "passwd-file" << job.secrets->fileName();
    }

    handle = HandleOf(entry);
    const DialHandle h = handle;
    job.process = MakeProcess(this);
    connect(job.process, &QProcess::finished, this,
            [this, h](int code, QProcess::ExitStatus status) {
                OnDialFinished(h, code, status != QProcess::NormalExit);
            });
    connect(job.process, &QProcess::errorOccurred, this, [this, h](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            OnDialFinished(h, -1, true);
    });
    auto old = m_dials.find(h);
    if (old != m_dials.end()) {
        old->second.process->disconnect(this);
        old->second.process->kill();
        old->second.process->deleteLater();
        m_dials.erase(old);
    }
    QProcess* p = job.process;
    m_dials.emplace(h, std::move(job));
    m_active[entry] = kDialStateConnectDevice;
    p->start(m_program, args);
    // The caller stores the handle first; progress arrives from the event loop.
    QMetaObject::invokeMethod(
        this,
        [this, h] {
            auto it = m_dials.find(h);
            if (it != m_dials.end() && !it->second.cancelled)
                PostEvent(kDialStateConnectDevice, 0);
        },
        Qt::QueuedConnection);
    return 0;
}

void CNmDialUp::OnDialFinished(DialHandle handle, int exitCode, bool crashed) {
    auto it = m_dials.find(handle);
    if (it == m_dials.end())
        return;
    DialJob job = std::move(it->second);
    m_dials.erase(it);
    const std::string err = job.process->readAllStandardError().toStdString();
    job.process->deleteLater();
    job.secrets.reset();  // removes the secrets file
    if (job.cancelled)
        return;
    if (!crashed && exitCode == 0) {
        m_active[job.entry] = kDialStateConnected;
        m_activeAge.start();
        PostEvent(kDialStateConnected, 0);
        return;
    }
    m_active.erase(job.entry);
    PostEvent(kDialStateDisconnected, ErrorFromExit(crashed ? -1 : exitCode, err));
}

uint32_t CNmDialUp::HangUp(DialHandle handle) {
    const std::string entry = EntryOf(handle);
    if (entry.empty() || !IsAvailable())
        return kDialErrorInvalidHandle;
    auto it = m_dials.find(handle);
    if (it != m_dials.end()) {
        // A dial still running is abandoned: no events from it any more.
        it->second.cancelled = true;
        it->second.process->kill();
    }
    m_active.erase(entry);
    Detach({"connection", "down", "id", ToQ(entry)});
    return 0;
}

bool CNmDialUp::GetErrorString(uint32_t error, std::string& text) {
    for (const auto& e : kErrorTexts) {
        if (e.error != error)
            continue;
        text = e.text;
        auto d = m_errorDetail.find(error);
        if (d != m_errorDetail.end() && !d->second.empty())
            text += " (" + d->second + ")";
        return true;
    }
    return false;
}

uint32_t CNmDialUp::GetEntryDialParams(const std::string& entry, std::string& user,
                                       std::string& password) {
    std::string type;
    if (const uint32_t error = EntryType(entry, type); error != 0)
        return error;
    const SecretKeys* keys = KeysOf(type);
    if (!keys)
        return kDialErrorNotSupported;
    std::string out, err;
    const int rc = RunQuery({"-s", "-t", "-g", QString(keys->user) + "," + keys->password,
                             "connection", "show", "id", ToQ(entry)},
                            out, err);
    if (rc != 0)
        return ErrorFromExit(rc, err);
    // One value a line, in the order asked for; an empty value is an empty line.
    const QList<QByteArray> lines = QByteArray::fromStdString(out).split('\n');
    auto value = [&](int i) {
        if (i >= lines.size())
            return std::string();
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        return FromUtf8(QByteArray::fromStdString(UnescapeNmcliValue(line.toStdString())));
    };
    user = value(0);
    password = value(1);
    return 0;
}
