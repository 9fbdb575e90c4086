// The one conversion pair between the model's Windows-1252 bytes and Qt's text.
#pragma once

#include <QString>
#include <string>
#include <string_view>

QString FromCp1252(std::string_view bytes);
// The same into `out`, reusing its storage (the lists refresh their cells this way).
void FromCp1252(std::string_view bytes, QString& out);
// Characters outside the code page become "?".
std::string ToCp1252(const QString& text);
