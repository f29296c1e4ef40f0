#include "ui/common/QtTranslationsOnDemand.h"

#include <QLibraryInfo>
#include <QLocale>

#include <cstring>

QtTranslationsOnDemand::QtTranslationsOnDemand(QObject* parent) : QTranslator(parent) {}

QString QtTranslationsOnDemand::translate(const char* context, const char* sourceText,
                                          const char* disambiguation, int n) const {
    // Qt asks for the writing direction as soon as a translator is installed; Japanese is written left to
    // right, which is also what the untranslated answer means, so that question alone reads nothing.
    if (context && sourceText && std::strcmp(context, "QGuiApplication") == 0 &&
        std::strcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0)
        return {};
    std::call_once(once_, [this] {
        loaded_ = qt_.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    });
    return loaded_ ? qt_.translate(context, sourceText, disambiguation, n) : QString();
}
