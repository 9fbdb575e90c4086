// The dial-up service on NetworkManager: every operation runs the nmcli program
// with an argument list (never through a shell), and none waits for it: nmcli runs
// in the background and its answers arrive through the event loop. Queries answer
// from what the last run of nmcli told (kDialErrorPending before the first answer)
// and the change listeners hear when a new answer has arrived; a dial reports its
// steps and its end through the event sink. Passwords never appear on a command
// line: a dial writes the secret into an owner-only file that nmcli reads through
// "passwd-file", and the file is removed as soon as nmcli ends. Without nmcli on the
// PATH the service is unavailable.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quotes/dial_up.h"

class QProcess;
class QTemporaryFile;

class CNmDialUp : public QObject, public IDialUp {
    Q_OBJECT
public:
    // `program`: the nmcli to run; empty looks "nmcli" up on the PATH.
    explicit CNmDialUp(const QString& program = QString(), QObject* parent = nullptr);
    ~CNmDialUp() override;

    bool IsAvailable() const override { return !m_program.isEmpty(); }
    uint32_t EnumEntries(std::vector<std::string>& entries) override;
    uint32_t EnumConnections(std::vector<CDialConnection>& connections) override;
    uint32_t GetConnectStatus(DialHandle handle, uint32_t& state) override;
    uint32_t Dial(const std::string& entry, const std::string& user, const std::string& password,
                  DialHandle& handle) override;
    uint32_t HangUp(DialHandle handle) override;
    bool GetErrorString(uint32_t error, std::string& text) override;
    uint32_t GetEntryDialParams(const std::string& entry, std::string& user,
                                std::string& password) override;

    // How long a list of active connections is used before it is read again (in
    // the background; the old list answers meanwhile).
    static constexpr int kCacheMs = 2000;
    // How long one run of nmcli may take before it is stopped and counts as failed.
    static constexpr int kQueryMs = 5000;

private:
    // What one run of nmcli answered: its exit code (-1: it could not run, crashed or
    // ran too long), its output and its error output.
    struct Answer {
        int exitCode = -1;
        std::string out, err;
    };
    using Then = std::function<void(const Answer&)>;

    struct DialJob {
        QProcess* process = nullptr;  // the step now running
        std::unique_ptr<QTemporaryFile> secrets;
        std::string entry, user, password;
        bool cancelled = false;
        uint64_t serial = 0;  // answers of an earlier dial of the same handle are dropped
    };
    // A query answer that is kept until it has been read once.
    struct EntryParams {
        uint32_t error = 0;
        std::string user, password;
    };

    // Starts nmcli with `args`; `then` runs on the event loop when it has ended
    // (never from inside this call). `timeoutMs` 0: no limit (a dial).
    QProcess* Run(const QStringList& args, Then then, int timeoutMs = kQueryMs);
    void Detach(const QStringList& args);
    uint32_t ErrorFromExit(int exitCode, const std::string& err);
    void StartRefresh();
    void ReadActive(const std::string& out);
    DialHandle HandleOf(const std::string& entry);
    std::string EntryOf(DialHandle handle) const;
    // The steps of a dial: the entry's type, the user name, then the activation.
    // The running dial of `handle` that `serial` started; null when it is gone or
    // cancelled.
    DialJob* FindDial(DialHandle handle, uint64_t serial);
    void DialWithType(DialHandle handle, uint64_t serial, const Answer& answer);
    void DialUp(DialHandle handle, uint64_t serial, const std::string& type);
    void OnDialFinished(DialHandle handle, uint64_t serial, const Answer& answer);
    void FailDial(DialHandle handle, uint32_t error);
    void FetchEntryParams(const std::string& entry);

    QString m_program;
    std::map<std::string, DialHandle> m_handles;
    DialHandle m_nextHandle = 1;
    std::map<std::string, uint32_t> m_active;  // entry -> state
    bool m_bHaveActive = false;
    uint32_t m_nActiveError = 0;  // the last refresh failed with it (no list yet)
    QElapsedTimer m_activeAge;
    QProcess* m_refresh = nullptr;
    std::map<DialHandle, DialJob> m_dials;
    uint64_t m_nextSerial = 1;
    std::optional<std::pair<uint32_t, std::vector<std::string>>> m_entries;
    bool m_bEntriesPending = false;
    std::map<std::string, std::optional<EntryParams>> m_params;  // nullopt: being fetched
    std::map<uint32_t, std::string> m_errorDetail;               // nmcli's own words, per error
};
