// Real servers for the secure-path tests, made and started by the test itself on
// free loopback ports: a test CA and certificates made with `openssl`, nginx with
// TLS (its own prefix, configuration, pid file and logs in a temporary directory,
// the request headers logged) and tinyproxy with Basic authentication.
#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <string>
#include <vector>

inline int FreeLoopbackPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

inline bool WaitListening(int port, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        if (probe.waitForConnected(100))
            return true;
        QThread::msleep(10);
    }
    return false;
}

inline bool WriteTextFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

inline QByteArray ReadTextFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void StopProcess(QProcess& p) {
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

// A test CA and certificates signed by it (or by a second, unknown CA).
class CTestCa {
public:
    explicit CTestCa(const QString& dir) : m_dir(dir) {}

    bool Make() {
        return Req({"-x509", "-days", "2", "-subj", "/CN=QVN Test CA", "-keyout", Path("ca.key"),
                    "-out", Path("ca.pem")}) &&
               Req({"-x509", "-days", "2", "-subj", "/CN=Unknown CA", "-keyout",
                    Path("other-ca.key"), "-out", Path("other-ca.pem")});
    }
    // A certificate `name` for the subject-alternative names `san`, signed by the
    // test CA or by the unknown one.
    bool Issue(const QString& name, const QString& san, bool byTestCa = true) {
        const QString ca = byTestCa ? "ca" : "other-ca";
        return WriteTextFile(
                   Path(name + ".ext"),
                   ("subjectAltName=" + san + "\nbasicConstraints=CA:FALSE\n").toUtf8()) &&
               Req({"-subj", "/CN=" + name, "-keyout", Path(name + ".key"), "-out",
                    Path(name + ".csr")}) &&
               Run("openssl", {"x509", "-req", "-in", Path(name + ".csr"), "-CA", Path(ca + ".pem"),
                               "-CAkey", Path(ca + ".key"), "-CAcreateserial", "-days", "2", "-out",
                               Path(name + ".pem"), "-extfile", Path(name + ".ext")});
    }
    QString Path(const QString& file) const { return m_dir + "/" + file; }
    std::string CaFile() const { return Path("ca.pem").toStdString(); }

private:
    bool Req(QStringList args) {
        QStringList all = {"req",   "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                           "-nodes"};
        return Run("openssl", all + args);
    }
    static bool Run(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }
    QString m_dir;
};

// nginx on loopback: one TLS server per certificate given, and one plain http server.
// Locations come from the test as nginx configuration text.
class CTestNginx {
public:
    struct Site {
        QString cert;  // certificate name of CTestCa; empty: plain http
        QString locations;
        int port = 0;
    };

    ~CTestNginx() { Stop(); }

    static bool Available() { return !Program().isEmpty(); }
    static QString Program() {
        QString p = QStandardPaths::findExecutable("nginx");
        if (p.isEmpty())
            p = QStandardPaths::findExecutable("nginx", {"/usr/sbin", "/sbin"});
        return p;
    }

    // Ports are given to every site ("%PORT<i>%" in a site's locations becomes the
    // port of site i, "%PREFIX%" the prefix); then nginx starts and is waited for.
    bool Start(const QString& prefix, const CTestCa& ca, std::vector<Site>& sites) {
        m_prefix = prefix;
        for (Site& s : sites) {
            s.port = FreeLoopbackPort();
            if (s.port == 0)
                return false;
        }
        QByteArray conf = "daemon off;\nmaster_process off;\n";
        conf += "pid " + P("nginx.pid") + ";\nerror_log " + P("error.log") + " warn;\n";
        conf += "events { worker_connections 512; }\nhttp {\n";
        for (const char* t : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
            conf += QByteArray(t) + "_temp_path " + P(QString(t) + "_temp") + ";\n";
        conf += "log_format hdr '$request|pa=$http_proxy_authorization|a=$http_authorization';\n";
        conf += "access_log " + P("access.log") + " hdr;\nkeepalive_timeout 5;\n";
        for (Site& s : sites) {
            QString locations = s.locations;
            for (size_t i = 0; i < sites.size(); ++i)
                locations.replace(QString("%PORT%1%").arg(i), QString::number(sites[i].port));
            locations.replace("%PREFIX%", prefix);
            conf += "server {\n listen 127.0.0.1:" + QByteArray::number(s.port);
            if (!s.cert.isEmpty()) {
                conf += " ssl;\n ssl_certificate " + ca.Path(s.cert + ".pem").toUtf8() +
                        ";\n ssl_certificate_key " + ca.Path(s.cert + ".key").toUtf8() + ";\n";
            } else {
                conf += ";\n";
            }
            conf += locations.toUtf8() + "\n}\n";
        }
        conf += "}\n";
        if (!WriteTextFile(prefix + "/nginx.conf", conf))
            return false;
        m_process.setProgram(Program());
        m_process.setArguments({"-p", prefix, "-c", prefix + "/nginx.conf"});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        for (const Site& s : sites) {
            if (!WaitListening(s.port))
                return false;
        }
        return true;
    }
    void Stop() { StopProcess(m_process); }
    // The access log: one line per request, "request|pa=...|a=...".
    QByteArray AccessLog() const { return ReadTextFile(m_prefix + "/access.log"); }

private:
    QByteArray P(const QString& file) const { return (m_prefix + "/" + file).toUtf8(); }

    QString m_prefix;
    QProcess m_process;
};

// tinyproxy with Basic authentication "user" / "pw".
class CTestTinyproxy {
public:
    ~CTestTinyproxy() { StopProcess(m_process); }
    static bool Available() { return !QStandardPaths::findExecutable("tinyproxy").isEmpty(); }
    bool Start(const QString& dir) {
        m_port = FreeLoopbackPort();
        const QString conf = dir + "/tinyproxy.conf";
        if (m_port == 0 ||
            !WriteTextFile(conf, QString("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                                         "BasicAuth user pw\nDisableViaHeader Yes\n"
                                         "LogLevel Critical\n")
                                     .arg(m_port)
                                     .toUtf8()))
            return false;
        m_process.setProgram(QStandardPaths::findExecutable("tinyproxy"));
        m_process.setArguments({"-d", "-c", conf});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        return m_process.waitForStarted(5000) && WaitListening(m_port);
    }
    int Port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};
