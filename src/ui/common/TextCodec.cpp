/*
 * Converts between stored CP932 bytes and Qt strings by way of UTF-8, passing on the core
 * converter's nullopt for text CP932 cannot hold.
 */
#include "ui/common/TextCodec.h"

#include "core/Cp932.h"

QString FromCp932(std::string_view bytes) { return QString::fromStdString(Cp932ToUtf8(bytes)); }

std::optional<std::string> ToCp932(const QString& text) { return Utf8ToCp932(text.toStdString()); }

QString FromUtf8(const std::string& s) { return QString::fromStdString(s); }

QString UnencodableTextMessage() {
    return QStringLiteral("この文字は保存できません（Shift-JIS で表せない文字が含まれています）。");
}

// Each character is replaced on its own, so "\r\n" becomes two blanks.
QString WithoutLineBreaks(QString s) {
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}
