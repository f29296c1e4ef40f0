#include "ui/common/AppSetup.h"

#include "ui/common/QtTranslationsOnDemand.h"

#include <QApplication>
#include <QFont>

void SetUpApplication(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("mimosa-ledger"));
    // No display name: Qt would append it to every window and message caption the desktop shows. The
    // taskbar text "ミモザ出納帳 2" comes from the desktop entry, whose id the window system matches the
    // window by.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.mimosa_ledger"));

    QApplication::installTranslator(new QtTranslationsOnDemand(&app));

    // The windows name the fonts of a Japanese desktop; IPA's fonts have the same metrics.
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"));
    QFont appFont(QStringLiteral("IPAPGothic"));
    appFont.setPixelSize(12);
    QApplication::setFont(appFont);
}
