// Small pieces both network clients share: the trace, the dotted-address test, the
// choice of the address to connect to, and the socket steps of one request (lookup,
// connect, read, drop).
#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QHostInfo>

#include <cstdint>
#include <functional>
#include <string>

class CHostLookupWnd;
class QObject;
class QTcpSocket;

// Sends a line to the diagnostic trace. Callers pass request texts only through
// RedactCredentials.
void NetTrace(const std::string& text);
// An IPv4 address written as four dotted numbers: connected to without a lookup.
bool IsDottedAddress(const std::string& host);
// The address to connect to: the host itself when dotted, else the first IPv4
// address of the lookup (so a name that also resolves to IPv6 stays on IPv4 first),
// else its first address.
QHostAddress ChooseAddress(const std::string& host, const QHostInfo* info);
std::string AsciiLower(std::string text);

// Where a client's request stands.
enum class CRequestPhase { kIdle, kLookingUp, kConnecting, kConnected, kDone };

// Starts the lookup of `host` for request `requestNumber`, or goes straight on for a
// dotted address: `then` gets the lookup's error and answer (null for a dotted
// address). An answer that arrives after `requestNumber` moved on is dropped. False
// when the lookup cannot start.
bool LookUpHost(CHostLookupWnd& lookup, const std::string& host, const uint32_t& requestNumber,
                std::function<void(int error, const QHostInfo* info)> then);

// The socket signals a client handles.
struct CSocketHandlers {
    std::function<void()> connected;
    std::function<void(qint64)> bytesWritten;
    std::function<void()> readyRead;
    std::function<void()> disconnected;
    std::function<void(QAbstractSocket::SocketError)> error;
};

// A new socket whose signals reach `handlers` (through `context`) only while
// `requestNumber` still has the value it has now, so signals of an earlier request are
// dropped. The caller stores it and then connects it.
QTcpSocket* CreateSocket(QObject* context, const uint32_t& requestNumber, CSocketHandlers handlers);
// Cuts `socket` off from `context` (signals still queued must not arrive), aborts it,
// deletes it later and sets it to null. Nothing for a null socket.
void DropSocket(QTcpSocket*& socket, QObject* context);
// Appends what `socket` holds to `buffer`; `count` is what it held (0 for a null
// socket). False, with nothing read, when the answer would grow past `cap` bytes
// (0: no cap).
bool ReadSocketInto(QTcpSocket* socket, std::string& buffer, int64_t& count, size_t cap);
// A port a socket can connect to: 1 to 65535. Larger values are refused, never cut
// to 16 bits.
bool IsConnectablePort(int64_t port);
