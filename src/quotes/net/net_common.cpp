// Shared pieces of the network clients.
#include "quotes/net/net_common.h"

#include <QList>
#include <QTcpSocket>

#include <algorithm>

#include "document/parse_helpers.h"
#include "quotes/http_answer.h"
#include "quotes/net/host_lookup_wnd.h"

// Carries the steps of one socket request: look up the host, choose an address, create the socket,
// read from it and drop it. The callbacks hold the caller's request number by reference and
// compare it with an earlier value, so changing the number silences what is still under way. That
// number must therefore outlive the lookup and the socket's connections.
void NetTrace(const std::string& text) {
    TraceToWindow(text);
}

bool IsDottedAddress(const std::string& host) {
    int parts = 0;
    size_t i = 0;
    // The bound includes the end of the text, so "1.2.3." gets one more pass, finds no digit and
    // is refused, as is an empty host.
    while (i <= host.size()) {
        size_t digits = 0;
        int value = 0;
        // Stopping after four digits keeps value at 9999 or less, so it cannot overflow, and still
        // lets "1234" be seen as too long.
        while (i < host.size() && host[i] >= '0' && host[i] <= '9' && digits < 4) {
            value = value * 10 + (host[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        ++parts;
        if (i == host.size())
            break;
        if (host[i] != '.')
            return false;
        ++i;
    }
    return parts == 4;
}

QHostAddress ChooseAddress(const std::string& host, const QHostInfo* info) {
    if (info == nullptr || info->addresses().isEmpty()) {
        // The text is parsed as an address literal; a name that is none gives a null QHostAddress.
        return QHostAddress(QString::fromLatin1(host.data(), static_cast<qsizetype>(host.size())));
    }
    for (const QHostAddress& a : info->addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    }
    return info->addresses().first();
}

std::string AsciiLower(std::string text) {
    for (char& c : text) {
        // Only A to Z change, whatever the locale; Latin-1 letters keep their bytes.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool LookUpHost(CHostLookupWnd& lookup, const std::string& host, const uint32_t& requestNumber,
                std::function<void(int error, const QHostInfo* info)> then) {
    if (IsDottedAddress(host)) {
        // Here `then` runs before LookUpHost returns, so the caller's state must be ready
        // beforehand.
        then(0, nullptr);
        return true;
    }
    return lookup.Lookup(host, requestNumber,
                         [&requestNumber, then](int error, uint32_t n, const QHostInfo& info) {
                             if (n == requestNumber)
                                 then(error, &info);
                         });
}

QTcpSocket* CreateSocket(QObject* context, const uint32_t& requestNumber,
                         CSocketHandlers handlers) {
    auto* socket = new QTcpSocket();
    // The copy is fixed while the reference follows the client: a socket made at 5 goes silent
    // once the number is 6.
    const uint32_t number = requestNumber;
    auto current = [&requestNumber, number] { return number == requestNumber; };
    QObject::connect(socket, &QTcpSocket::connected, context, [current, f = handlers.connected] {
        if (current())
            f();
    });
    QObject::connect(socket, &QTcpSocket::bytesWritten, context,
                     [current, f = handlers.bytesWritten](qint64 n) {
                         if (current())
                             f(n);
                     });
    QObject::connect(socket, &QTcpSocket::readyRead, context, [current, f = handlers.readyRead] {
        if (current())
            f();
    });
    QObject::connect(socket, &QTcpSocket::disconnected, context,
                     [current, f = handlers.disconnected] {
                         if (current())
                             f();
                     });
    QObject::connect(socket, &QTcpSocket::errorOccurred, context,
                     [current, f = handlers.error](QAbstractSocket::SocketError e) {
                         if (current())
                             f(e);
                     });
    return socket;
}

void DropSocket(QTcpSocket*& socket, QObject* context) {
    if (socket == nullptr)
        return;
    // Disconnecting comes first because abort can emit signals at once; deleteLater allows a call
    // from one of the socket's own slots.
    QObject::disconnect(socket, nullptr, context, nullptr);
    socket->abort();
    socket->deleteLater();
    socket = nullptr;
}

bool ReadSocketInto(QTcpSocket* socket, std::string& buffer, int64_t& count, size_t cap) {
    count = socket ? socket->bytesAvailable() : 0;
    if (count <= 0)
        return true;
    const size_t old = buffer.size();
    // With 900 bytes held, 200 waiting and a cap of 1000, the sum 1100 is refused and the bytes
    // stay in the socket.
    if (cap != 0 && old + static_cast<size_t>(count) > cap)
        return false;
    buffer.resize(old + static_cast<size_t>(count));
    const qint64 got = socket->read(buffer.data() + old, count);
    // Trims the buffer to what was really read; an error result of -1 counts as 0.
    buffer.resize(old + static_cast<size_t>(std::max<qint64>(got, 0)));
    return true;
}

bool IsConnectablePort(int64_t port) {
    return port >= 1 && port <= 65535;
}
