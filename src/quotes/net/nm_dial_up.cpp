// nmcli calls of the dial-up service, all in the background: a run of nmcli hands
// its answer to a function on the event loop, a query run is stopped after
// kQueryMs. Names and secrets are handed over as Latin-1, the model's text bytes.
#include "quotes/net/nm_dial_up.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

#include "quotes/net/nmcli_output.h"

namespace {

// Turns dial-up calls into background nmcli runs and keeps their answers in members that later
// calls read. A query without an answer starts a run and returns kDialErrorPending; the callback
// stores the result and calls PostChange, after which the caller asks again. A dial passes through
// Dial, DialWithType, DialUp and OnDialFinished, with its DialJob in m_dials found by handle and
// serial, so late answers of a replaced dial do nothing. Both refreshes and dials write m_active,
// which maps an entry name to its state.
QString ToQ(const std::string& s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}
std::string FromQ(const QString& s) {
    return s.toLatin1().toStdString();
}
// nmcli's text is read as UTF-8 and kept as Latin-1: the two bytes C3 A9 become the single byte
// E9.
std::string FromUtf8(const QByteArray& b) {
    return FromQ(QString::fromUtf8(b));
}

// The settings that hold the user name and the password of a connection type.
struct SecretKeys {
    const char* type;
    const char* user;
    const char* password;
};
// A type without a row is dialled without user name or password, and GetEntryDialParams answers
// kDialErrorNotSupported for it.
constexpr SecretKeys kSecretKeys[] = {
    {"gsm", "gsm.username", "gsm.password"},
    {"cdma", "cdma.username", "cdma.password"},
    {"pppoe", "pppoe.username", "pppoe.password"},
    {"vpn", "vpn.user-name", "vpn.secrets.password"},
};

// The match is exact, so callers trim nmcli's line end first. The result points into the constant
// table and stays valid.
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
// A code without a row here, such as kDialErrorNotSupported, makes GetErrorString return false.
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
    // Any other state, for example "deactivating", counts as disconnected.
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
    // With an empty standard input, nmcli meets the end of input if it asks for something, instead
    // of waiting for an answer.
    p->setStandardInputFile(QProcess::nullDevice());
    return p;
}

}  // namespace

CNmDialUp::CNmDialUp(const QString& program, QObject* parent)
    : QObject(parent),
      m_program(program.isEmpty() ? QStandardPaths::findExecutable("nmcli") : program) {}

CNmDialUp::~CNmDialUp() {
    // Runs still going end without telling anyone; the processes go with this object.
    for (QProcess* p : findChildren<QProcess*>()) {
        // Disconnecting must precede the kill: QObject deletes the child processes after this
        // class's members are gone, so no callback may still be attached then.
        p->disconnect();
        p->kill();
    }
}

QProcess* CNmDialUp::Run(const QStringList& args, Then then, int timeoutMs) {
    QProcess* p = MakeProcess(this);
    // Both signal handlers share this flag, so `then` runs at most once for a run.
    auto done = std::make_shared<bool>(false);
    connect(p, &QProcess::finished, this,
            [this, p, done, then](int code, QProcess::ExitStatus status) {
                if (*done)
                    return;
                *done = true;
                Answer a;
                // A crash or a kill, including the one by the timer below, gives -1, which
                // ErrorFromExit turns into kDialErrorUnavailable.
                a.exitCode = status == QProcess::NormalExit ? code : -1;
                a.out = p->readAllStandardOutput().toStdString();
                a.err = p->readAllStandardError().toStdString();
                p->deleteLater();
                then(a);
            });
    connect(p, &QProcess::errorOccurred, this, [this, p, done, then](QProcess::ProcessError e) {
        // Only a failed start is handled here, because no finished signal follows it; after a
        // crash that signal still comes and delivers the answer.
        if (e != QProcess::FailedToStart || *done)
            return;
        *done = true;
        p->deleteLater();
        // The answer comes from the event loop, also when the start fails at once.
        QMetaObject::invokeMethod(
            this, [then] { then(Answer{}); }, Qt::QueuedConnection);
    });
    if (timeoutMs > 0)
        QTimer::singleShot(timeoutMs, p, [p] { p->kill(); });
    p->start(m_program, args);
    return p;
}

void CNmDialUp::Detach(const QStringList& args) {
    // The outcome is ignored, but the run still has the default limit of kQueryMs.
    Run(args, [](const Answer&) {});
}

uint32_t CNmDialUp::ErrorFromExit(int exitCode, const std::string& err) {
    // Exit codes without a case below, such as 4, keep this value.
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
    // Only the first line of nmcli's message is kept, as it goes into a one-line text.
    const size_t eol = detail.find('\n');
    if (eol != std::string::npos)
        detail.resize(eol);
    // Replaces the earlier detail for the same code, even with an empty one, so GetErrorString
    // shows the words of the latest failure.
    m_errorDetail[error] = detail;
    return error;
}

DialHandle CNmDialUp::HandleOf(const std::string& entry) {
    // emplace leaves an existing entry alone, and nothing is removed from m_handles, so an entry
    // keeps its handle for the life of this object. Asking for "Home", "Office" and "Home" on a
    // new object gives 1, 2 and 1.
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
    // An unknown handle gives an empty name, which GetConnectStatus and HangUp report as an
    // invalid handle.
    return {};
}

uint32_t CNmDialUp::EnumEntries(std::vector<std::string>& entries) {
    if (!IsAvailable())
        return kDialErrorUnavailable;
    // The first call returns pending, a call after the change notice takes the list, and the one
    // after that is pending again.
    if (m_entries) {
        // Each answer is read once; the next call asks nmcli again.
        const auto [error, names] = std::move(*m_entries);
        m_entries.reset();
        if (error == 0)
            entries.insert(entries.end(), names.begin(), names.end());
        return error;
    }
    // Calls made while a run is under way do not start a second one.
    if (!m_bEntriesPending) {
        m_bEntriesPending = true;
        Run({"-t", "-f", "NAME", "connection", "show"}, [this](const Answer& a) {
            m_bEntriesPending = false;
            std::vector<std::string> names;
            uint32_t error = 0;
            if (a.exitCode != 0) {
                error = ErrorFromExit(a.exitCode, a.err);
            } else {
                for (const auto& fields : ParseNmcliTerse(a.out))
                    names.push_back(FromUtf8(QByteArray::fromStdString(fields[0])));
            }
            // Stored before PostChange, so a listener that calls EnumEntries straight away finds
            // the answer.
            m_entries.emplace(error, std::move(names));
            PostChange();
        });
    }
    return kDialErrorPending;
}

void CNmDialUp::ReadActive(const std::string& out) {
    // The whole map is replaced, so an entry that nmcli no longer lists as active disappears, as
    // do states set by a dial.
    m_active.clear();
    for (const auto& fields : ParseNmcliTerse(out)) {
        // Both the name and the state are needed; a shorter line is skipped.
        if (fields.size() < 2)
            continue;
        m_active[FromUtf8(QByteArray::fromStdString(fields[0]))] = StateFromNm(fields[1]);
    }
    m_bHaveActive = true;
    m_nActiveError = 0;
}

void CNmDialUp::StartRefresh() {
    // A non-null m_refresh means a run is under way, so frequent callers share it.
    if (m_refresh)
        return;
    static const QStringList kActiveArgs = {"-t",         "-f",   "NAME,STATE",
                                            "connection", "show", "--active"};
    m_refresh = Run(kActiveArgs, [this](const Answer& a) {
        // Cleared before PostChange, since a listener may call EnumConnections and so come back to
        // StartRefresh.
        m_refresh = nullptr;
        if (a.exitCode == 0) {
            ReadActive(a.out);
        } else if (!m_bHaveActive) {
            // Without any list yet the failure is the answer; a list read earlier
            // stays in use when a later refresh fails.
            m_nActiveError = ErrorFromExit(a.exitCode, a.err);
        }
        // The age restarts after a failure too, so a failing nmcli is tried again only after
        // kCacheMs and not on each call.
        m_activeAge.start();
        PostChange();
    });
}

uint32_t CNmDialUp::EnumConnections(std::vector<CDialConnection>& connections) {
    if (!IsAvailable())
        return kDialErrorUnavailable;
    // The status pane and the scheduler ask every second: they get the last list
    // read, and an older one is read again in the background.
    if (!m_bHaveActive && m_nActiveError == 0) {
        StartRefresh();
        return kDialErrorPending;
    }
    if (m_activeAge.isValid() && m_activeAge.elapsed() >= kCacheMs)
        StartRefresh();
    if (!m_bHaveActive)
        return m_nActiveError;
    // Connections not dialled through this object get a handle here too, so HangUp can be used on
    // them.
    for (const auto& [entry, state] : m_active)
        connections.push_back({HandleOf(entry), entry});
    return 0;
}

uint32_t CNmDialUp::GetConnectStatus(DialHandle handle, uint32_t& state) {
    const std::string entry = EntryOf(handle);
    // Reads only the remembered states and starts no run. An entry that has left m_active gives an
    // invalid handle even though m_handles still knows it, and `state` is then left unchanged.
    auto it = m_active.find(entry);
    if (entry.empty() || it == m_active.end())
        return kDialErrorInvalidHandle;
    state = it->second;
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

    handle = HandleOf(entry);
    const DialHandle h = handle;
    // A new dial of the same entry replaces the running one. The killed process reports later,
    // when its serial no longer matches the job stored under this handle.
    auto old = m_dials.find(h);
    if (old != m_dials.end()) {
        old->second.cancelled = true;
        if (old->second.process)
            old->second.process->kill();
        m_dials.erase(old);
    }
    DialJob job;
    job.entry = entry;
    job.user = user;
    job.password = password;
    // If serial 4 is replaced by serial 5 on the same handle, the late answer carrying 4 finds no
    // job and is dropped.
    job.serial = m_nextSerial++;
    const uint64_t serial = job.serial;
    // Run does not call back from inside the call, so storing the job in m_dials afterwards is
    // early enough.
    job.process = Run({"-g", "connection.type", "connection", "show", "id", ToQ(entry)},
                      [this, h, serial](const Answer& a) { DialWithType(h, serial, a); });
    m_dials.emplace(h, std::move(job));
    // Set at once, so GetConnectStatus already accepts the new handle before nmcli has answered.
    m_active[entry] = kDialStateConnectDevice;
    // The caller stores the handle first; progress arrives from the event loop.
    QMetaObject::invokeMethod(
        this,
        [this, h] {
            // The dial may have ended or been hung up before this runs; the check keeps a
            // connecting event from following its end.
            auto it = m_dials.find(h);
            if (it != m_dials.end() && !it->second.cancelled)
                PostEvent(kDialStateConnectDevice, 0);
        },
        Qt::QueuedConnection);
    return 0;
}

void CNmDialUp::FailDial(DialHandle handle, uint32_t error) {
    auto it = m_dials.find(handle);
    if (it == m_dials.end())
        return;
    // The name is copied because erasing destroys the job. The event comes last, when a sink that
    // dials again from its handler meets no leftover job.
    const std::string entry = it->second.entry;
    m_dials.erase(it);  // removes a secrets file
    m_active.erase(entry);
    PostEvent(kDialStateDisconnected, error);
}

CNmDialUp::DialJob* CNmDialUp::FindDial(DialHandle handle, uint64_t serial) {
    auto it = m_dials.find(handle);
    // The serial is tested before the cancelled flag, so an old answer cannot remove the job of a
    // newer dial.
    if (it == m_dials.end() || it->second.serial != serial)
        return nullptr;
    // HangUp leaves its job in the map; the answer of the killed step removes it here. A returned
    // pointer is valid until that job is erased.
    if (it->second.cancelled) {
        m_dials.erase(it);  // removes a secrets file
        return nullptr;
    }
    return &it->second;
}

void CNmDialUp::DialWithType(DialHandle handle, uint64_t serial, const Answer& answer) {
    DialJob* job = FindDial(handle, serial);
    if (!job)
        return;
    if (answer.exitCode != 0) {
        FailDial(handle, ErrorFromExit(answer.exitCode, answer.err));
        return;
    }
    // Without the trim, "gsm" followed by a line end would match no row of kSecretKeys.
    const std::string type = QByteArray::fromStdString(answer.out).trimmed().toStdString();
    const SecretKeys* keys = KeysOf(type);
    // An empty name or "*" skips the modify step, so the user name stored in the connection is
    // used.
    if (!keys || job->user.empty() || job->user == "*") {
        DialUp(handle, serial, type);
        return;
    }
    job->process = Run(
        {"connection", "modify", "--temporary", "id", ToQ(job->entry), keys->user, ToQ(job->user)},
        [this, handle, serial, type](const Answer& a) {
            // The dial may have been hung up or replaced while nmcli ran, so it is looked up again
            // before DialUp.
            if (!FindDial(handle, serial))
                return;
            if (a.exitCode != 0) {
                FailDial(handle, ErrorFromExit(a.exitCode, a.err));
                return;
            }
            DialUp(handle, serial, type);
        });
}

void CNmDialUp::DialUp(DialHandle handle, uint64_t serial, const std::string& type) {
    // Callers have just confirmed the job with FindDial; at() would throw for a missing handle.
    DialJob& job = m_dials.at(handle);
    const SecretKeys* keys = KeysOf(type);
    QStringList args = {"--wait", "90", "connection", "up", "id", ToQ(job.entry)};
    if (keys && !job.password.empty()) {
        // The user's runtime directory is preferred for the password file; the general temporary
        // directory is the fallback.
        QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (dir.isEmpty())
            dir = QDir::tempPath();
        // QTemporaryFile fills in the X characters and deletes the file when destroyed. The job
        // owns it, so the file stays for as long as nmcli may read it.
        job.secrets = std::make_unique<QTemporaryFile>(dir + "/qvn-dial-XXXXXX");
        if (!job.secrets->open()) {
            // FailDial erases the job and leaves the reference `job` dangling, so the return must
            // follow directly.
            FailDial(handle, kDialErrorNotEnoughMemory);
            return;
        }
        // Access is narrowed to the owner before the password is written.
        job.secrets->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The line has the form setting:value, for example "gsm.password:abc", encoded as UTF-8
        // and not as the model's Latin-1.
        const QByteArray line =
            QByteArray(keys->password) + ':' + ToQ(job.password).toUtf8() + '\n';
        // The flush is needed because nmcli opens the file by name and would not see bytes still
        // buffered here.
        if (job.secrets->write(line) != line.size() || !job.secrets->flush()) {
            FailDial(handle, kDialErrorNotEnoughMemory);
            return;
        }
        args << "passwd-file" << job.secrets->fileName();
    }
    // From here on the password is needed only in the file, so the job's copy is emptied.
    job.password.clear();
    // An activation may take long (nmcli itself gives up after 90 seconds).
    job.process = Run(
        args, [this, handle, serial](const Answer& a) { OnDialFinished(handle, serial, a); }, 0);
}

void CNmDialUp::OnDialFinished(DialHandle handle, uint64_t serial, const Answer& answer) {
    auto it = m_dials.find(handle);
    if (it == m_dials.end() || it->second.serial != serial)
        return;
    // The job leaves the map before any event is sent, so a sink may dial the same entry again.
    // The cancelled flag is tested only after the secrets file is gone, so an abandoned dial is
    // cleaned up too.
    DialJob job = std::move(it->second);
    m_dials.erase(it);
    job.secrets.reset();  // removes the secrets file
    if (job.cancelled)
        return;
    if (answer.exitCode == 0) {
        m_active[job.entry] = kDialStateConnected;
        // The success counts as a list read just now, so EnumConnections shows the entry at once
        // and waits kCacheMs before it refreshes.
        m_bHaveActive = true;
        m_activeAge.start();
        PostEvent(kDialStateConnected, 0);
        return;
    }
    m_active.erase(job.entry);
    PostEvent(kDialStateDisconnected, ErrorFromExit(answer.exitCode, answer.err));
}

uint32_t CNmDialUp::HangUp(DialHandle handle) {
    const std::string entry = EntryOf(handle);
    if (entry.empty() || !IsAvailable())
        return kDialErrorInvalidHandle;
    auto it = m_dials.find(handle);
    if (it != m_dials.end()) {
        // A dial still running is abandoned: no events from it any more.
        it->second.cancelled = true;
        // The job stays until the killed process has answered, so its password is emptied now.
        it->second.password.clear();
        if (it->second.process)
            it->second.process->kill();
    }
    m_active.erase(entry);
    // Sent even when a dial was just killed, because ending nmcli does not by itself stop an
    // activation NetworkManager has begun. The returned 0 means the request was issued, not that
    // the connection is down.
    Detach({"connection", "down", "id", ToQ(entry)});
    return 0;
}

bool CNmDialUp::GetErrorString(uint32_t error, std::string& text) {
    for (const auto& e : kErrorTexts) {
        if (e.error != error)
            continue;
        text = e.text;
        auto d = m_errorDetail.find(error);
        // The detail follows in brackets, as in "The dial-up connection timed out. (...)". Without
        // one the fixed sentence stands alone.
        if (d != m_errorDetail.end() && !d->second.empty())
            text += " (" + d->second + ")";
        return true;
    }
    return false;
}

void CNmDialUp::FetchEntryParams(const std::string& entry) {
    // Each way out of both runs ends in this function, so the waiting entry in m_params gets an
    // answer or an error and the listeners are told.
    auto store = [this, entry](EntryParams params) {
        m_params[entry] = std::move(params);
        PostChange();
    };
    Run({"-g", "connection.type", "connection", "show", "id", ToQ(entry)},
        [this, entry, store](const Answer& a) {
            if (a.exitCode != 0) {
                store({ErrorFromExit(a.exitCode, a.err), {}, {}});
                return;
            }
            const std::string type = QByteArray::fromStdString(a.out).trimmed().toStdString();
            const SecretKeys* keys = KeysOf(type);
            if (!keys) {
                store({kDialErrorNotSupported, {}, {}});
                return;
            }
            // The type must be known first, because it decides which two settings are asked for.
            // -s makes nmcli print the password too.
            Run({"-s", "-t", "-g", QString(keys->user) + "," + keys->password, "connection", "show",
                 "id", ToQ(entry)},
                [this, store](const Answer& b) {
                    if (b.exitCode != 0) {
                        store({ErrorFromExit(b.exitCode, b.err), {}, {}});
                        return;
                    }
                    // One value a line, in the order asked for; an empty value is an
                    // empty line.
                    const QList<QByteArray> lines = QByteArray::fromStdString(b.out).split('\n');
                    // For "joe", a line end, "abc" and a line end, value(0) is "joe" and value(1)
                    // is "abc". A missing line gives an empty text.
                    auto value = [&](int i) {
                        if (i >= lines.size())
                            return std::string();
                        QByteArray line = lines[i];
                        if (line.endsWith('\r'))
                            line.chop(1);
                        // nmcli's escapes are removed on the raw bytes, before the conversion to
                        // Latin-1.
                        return FromUtf8(
                            QByteArray::fromStdString(UnescapeNmcliValue(line.toStdString())));
                    };
                    store({0, value(0), value(1)});
                });
        });
}

uint32_t CNmDialUp::GetEntryDialParams(const std::string& entry, std::string& user,
                                       std::string& password) {
    if (!IsAvailable())
        return kDialErrorUnavailable;
    auto it = m_params.find(entry);
    if (it == m_params.end()) {
        // The empty optional marks the fetch as under way, so repeated calls wait for it and start
        // no second one.
        m_params.emplace(entry, std::nullopt);
        FetchEntryParams(entry);
        return kDialErrorPending;
    }
    if (!it->second)
        return kDialErrorPending;
    // Each answer is read once (it holds a password); the next call asks again.
    const EntryParams params = std::move(*it->second);
    m_params.erase(it);
    // On an error the caller's user and password are left as they were.
    if (params.error == 0) {
        user = params.user;
        password = params.password;
    }
    return params.error;
}
