#include "ui/tools/PrintModule.h"

#include <QCoreApplication>
#include <QLibrary>

#include "ui/common/Dialogs.h"

// Defined by the printing itself (PrintModuleEntry.cpp) where it is linked in; the program proper leaves it
// out and loads the module instead.
extern "C" const PrintModule* MimosaPrintModule() __attribute__((weak));

const PrintModule* LoadPrintModule(QString* why) {
    if (MimosaPrintModule) return MimosaPrintModule();
    static QString error;
    static const PrintModule* const module = []() -> const PrintModule* {
        QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/mimosa-ledger-print.so"));
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        using Entry = const PrintModule* (*)();
        if (auto entry = reinterpret_cast<Entry>(library.resolve("MimosaPrintModule"))) return entry();
        error = library.errorString();
        return nullptr;
    }();
    if (!module && why) *why = error;
    return module;
}

const PrintModule* LoadPrintModuleOrTell(QWidget* parent) {
    QString why;
    const PrintModule* printing = LoadPrintModule(&why);
    if (!printing) AppDialogs().Error(parent, QStringLiteral("印刷の機能を読み込めませんでした。\n") + why);
    return printing;
}
