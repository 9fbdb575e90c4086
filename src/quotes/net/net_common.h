// Small pieces both network clients share: the trace, the dotted-address test and
// the choice of the address to connect to.
#pragma once

#include <QHostAddress>
#include <QHostInfo>

#include <string>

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
