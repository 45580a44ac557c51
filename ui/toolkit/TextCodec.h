#pragma once
// Control texts are 8-bit strings in the ANSI code page; Qt draws UTF-16. These are the
// only two crossings.
#include <QString>
#include <string>

namespace toolkit {

QString AnsiToQString(const std::string& ansi);
std::string QStringToAnsi(const QString& text);
// Layout files are UTF-8; their texts enter controls in the ANSI code page.
std::string Utf8ToAnsiText(const std::string& utf8);
// Package entry names are UTF-8.
std::string AnsiToUtf8Text(const std::string& ansi);

}  // namespace toolkit
