#include "ui/common/UiText.h"

QString FileReasonText(const FileError& error) {
    switch (error.problem) {
        case FileProblem::NotRegular:
            return QStringLiteral("通常のファイルではありません");
        case FileProblem::TooLarge:
            return QStringLiteral("ファイルが大きすぎます");
        case FileProblem::Link:
            return QStringLiteral("シンボリックリンクです");
        case FileProblem::System:
            break;
    }
    return QString::fromStdString(error.reason);
}

QString FileErrorText(const FileError& error) {
    return QStringLiteral("ファイル %1 を読み書きできませんでした。\n理由: %2")
        .arg(QString::fromStdString(error.path), FileReasonText(error));
}

QString FileErrorLines(const std::vector<FileError>& errors) {
    QString text;
    for (const FileError& e : errors) {
        text +=
            QStringLiteral("\n") + QString::fromStdString(e.path) + QStringLiteral(": ") + FileReasonText(e);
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
