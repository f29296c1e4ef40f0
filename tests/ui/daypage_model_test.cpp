/*
 * Checks, without any window, how the day page model takes a typed cell text. Each case builds a
 * fresh model on a page with one stored cell, then types into row 0 of that cell through setData.
 * It then checks the return value, the stored text, any refusal signal, and whether cellEdited
 * handed over the page as it was before the edit.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "categories/CategoryList.h"
#include "categories/CategoryPictures.h"
#include "ui/common/TextCodec.h"
#include "ui/main/DayPageModel.h"

namespace {

// The cell rules live in the page model, without a window: a typed text is stored, left as it was, or
// refused with the reason; a stored edit hands over the page as it was, for the undo step.
TEST(DayPageModelRules, ATypedTextIsStoredLeftAloneOrRefused) {
    struct Case {
        const char* what;
        int col;
        std::string stored;  // CP932
        QString typed;
        std::string after;
        std::optional<DayPageModel::Refusal> refused;
        bool edited;
    };
    // An emoji has no CP932 encoding, so it must be refused in any column.
    const QString notCp932 = QString::fromUtf8("\xF0\x9F\x98\x80");  // an emoji
    const Case cases[] = {
        {"amount", DayPage::kAmount, "100", QStringLiteral("250"), "250", std::nullopt, true},
        {"no amount", DayPage::kAmount, "100", QStringLiteral("abc"), "100",
         DayPageModel::Refusal::NotAnAmount, false},
        {"unchanged bad amount", DayPage::kAmount, "abc", QStringLiteral("abc"), "abc", std::nullopt, false},
        {"memo line breaks", DayPage::kMemo, "", QStringLiteral("a\nb\rc"), "a b c", std::nullopt, true},
        {"memo same once joined", DayPage::kMemo, "x y", QStringLiteral("x\ny"), "x y", std::nullopt, false},
        {"description", DayPage::kDescription, "", QStringLiteral("d"), "d", std::nullopt, true},
        {"not CP932", DayPage::kDescription, "d", notCp932, "d", DayPageModel::Refusal::Unencodable, false},
        {"not CP932 in an amount", DayPage::kAmount, "1", notCp932, "1", DayPageModel::Refusal::Unencodable,
         false},
    };
    CategoryList categories;
    CategoryPictures pictures;
    for (const Case& c : cases) {
        // A model per case keeps signals and state from one case out of the next.
        DayPageModel model(categories, pictures);
        DayPage page;
        page.SetCell(0, c.col, c.stored);
        model.Reset(page);
        std::optional<DayPageModel::Refusal> refused;
        std::optional<DayPage> before;
        QObject::connect(&model, &DayPageModel::editRefused,
                         [&](int, int, DayPageModel::Refusal why) { refused = why; });
        QObject::connect(&model, &DayPageModel::cellEdited, [&](int, int, const DayPage& b) { before = b; });

        // setData must return false exactly when the typed text is refused.
        const bool taken = model.setData(model.index(0, c.col), c.typed, Qt::EditRole);
        EXPECT_EQ(taken, !c.refused) << c.what;
        EXPECT_EQ(model.page().Cell(0, c.col), c.after) << c.what;
        EXPECT_EQ(refused, c.refused) << c.what;
        // An edit is reported only when the stored text really changes. For example, "x\ny" is
        // joined to "x y", which equals the stored text, so no edit is reported and nothing is
        // refused.
        ASSERT_EQ(before.has_value(), c.edited) << c.what;
        if (before) {
            // The page handed over holds the text as it was before the edit.
            EXPECT_EQ(before->Cell(0, c.col), c.stored) << c.what;
        }
    }
}

}  // namespace
