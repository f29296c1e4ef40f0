#include "ui/common/UiText.h"

QString FileErrorText(const FileError& error) {
    return QStringLiteral("ファイル %1 を読み書きできませんでした。\n理由: %2")
        .arg(QString::fromStdString(error.path), QString::fromStdString(error.reason));
}

QString FileErrorLines(const std::vector<FileError>& errors) {
    QString text;
    for (const FileError& e : errors) {
        text += QStringLiteral("\n") + QString::fromStdString(e.path) + QStringLiteral(": ") +
                QString::fromStdString(e.reason);
    }
    return text;
}

QFont PGothic(int pixelSize, bool bold) {
    // Asked for by the face that stands in for it, so the font database resolves one family, not two.
    QFont f(QFont::substitute(QStringLiteral("ＭＳ Ｐゴシック")));
    f.setPixelSize(pixelSize);
    // Only a bold face is asked for explicitly: an unset weight keeps following the widget's font.
    if (bold) f.setBold(true);
    return f;
}
