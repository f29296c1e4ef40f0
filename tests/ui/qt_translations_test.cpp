// Qt's own texts in Japanese, read from Qt's translation file only when one is first asked for.
#include <QApplication>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "ui/common/QtTranslationsOnDemand.h"

namespace {

TEST(QtTranslationsOnDemand, WritingDirectionReadsNothingAndTheFirstTextReadsTheFile) {
    QtTranslationsOnDemand texts;
    EXPECT_TRUE(texts.translate("QGuiApplication", "QT_LAYOUT_DIRECTION").isEmpty());
    EXPECT_FALSE(texts.loaded());

    EXPECT_EQ(texts.translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    EXPECT_TRUE(texts.loaded());
    // A text Qt has no translation for falls back to the original, as with no translator.
    EXPECT_TRUE(texts.translate("QPlatformTheme", "no such text").isEmpty());
}

// What the installed application answers: the standard buttons and an editor's context menu in Japanese,
// the windows laid out left to right.
TEST(QtTranslationsOnDemand, TheApplicationShowsQtsTextsInJapanese) {
    const struct {
        const char* context;
        const char* source;
        const char* expected;
    } cases[] = {
        {"QPlatformTheme", "Cancel", "キャンセル"},
        {"QPlatformTheme", "Close", "閉じる"},
        {"QPlatformTheme", "Save", "保存"},
        {"QWidgetTextControl", "&Copy", "コピー(&C)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source), QString::fromUtf8(c.expected))
            << c.source;
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
}

}  // namespace
