// The dial-up service on NetworkManager: every operation runs the nmcli program
// with an argument list (never through a shell). Passwords never appear on a
// command line: a dial writes the secret into an owner-only file that nmcli reads
// through "passwd-file", and the file is removed as soon as nmcli ends. Without
// nmcli on the PATH the service is unavailable.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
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

    // How long a list of active connections is reused before it is read again.
    static constexpr int kCacheMs = 2000;
    // How long a query may take before it counts as failed.
    static constexpr int kQueryMs = 5000;

private:
    struct DialJob {
        QProcess* process = nullptr;
        std::unique_ptr<QTemporaryFile> secrets;
        std::string entry;
        bool cancelled = false;
    };

    // Runs nmcli and waits for it; the exit code, or -1 when it could not run.
    int RunQuery(const QStringList& args, std::string& out, std::string& err);
    void Detach(const QStringList& args);
    uint32_t ErrorFromExit(int exitCode, const std::string& err);
    uint32_t RefreshActive();
    void StartRefresh();
    void ReadActive(const std::string& out);
    DialHandle HandleOf(const std::string& entry);
    std::string EntryOf(DialHandle handle) const;
    uint32_t EntryType(const std::string& entry, std::string& type);
    void OnDialFinished(DialHandle handle, int exitCode, bool crashed);

    QString m_program;
    std::map<std::string, DialHandle> m_handles;
    DialHandle m_nextHandle = 1;
    std::map<std::string, uint32_t> m_active;  // entry -> state
    bool m_bHaveActive = false;
    QElapsedTimer m_activeAge;
    QProcess* m_refresh = nullptr;
    std::map<DialHandle, DialJob> m_dials;
    std::map<uint32_t, std::string> m_errorDetail;  // nmcli's own words, per error
};
