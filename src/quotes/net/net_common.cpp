// Shared pieces of the network clients.
#include "quotes/net/net_common.h"

#include <QList>

#include "document/parse_helpers.h"

void NetTrace(const std::string& text) {
    TraceToWindow(text);
}

bool IsDottedAddress(const std::string& host) {
    int parts = 0;
    size_t i = 0;
    while (i <= host.size()) {
        size_t digits = 0;
        int value = 0;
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
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}
