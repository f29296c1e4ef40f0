#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

// The seam where stored CP932 text meets the screen.
QString FromCp932(std::string_view bytes);
// nullopt when the text holds a character CP932 cannot encode.
std::optional<std::string> ToCp932(const QString& text);
QString FromUtf8(const std::string& s);
// The message shown when typed or pasted text cannot be stored.
QString UnencodableTextMessage();
// Memo and pasted text never span lines: each line break becomes a blank.
QString WithoutLineBreaks(QString s);
