// The statement import driven through the main window: the mapping window, the review grid, what reaches
// the month files, the remembered mapping, a failed store and files that are no statement.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "MainformStart.h"
#include "ModalScript.h"
#include "ScriptedDialogs.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "core/AtomicFile.h"
#include "core/Cp932.h"
#include "ui/importing/ImportCommands.h"
#include "ui/importing/ImportReviewModel.h"
#include "ui/importing/Timportform.h"
#include "ui/importing/Timportmapform.h"
#include "ui/main/Tmainform.h"

namespace fs = std::filesystem;

namespace {

QString FixturePath(const char* name) {
    return QString::fromStdString((fs::path(MIMOSA_FIXTURES) / "importing" / name).string());
}

void SetCategory(ImportReviewModel& m, int row, const QString& name) {
    ASSERT_TRUE(m.setData(m.index(row, ImportReviewModel::kCategory), name, Qt::EditRole));
}

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ledger knows the electricity bill and already holds the ATM withdrawal of 10 May.
        WriteFileBytes(env.dataDir() / "202404.csv", Sj("20240401,水道光熱費,ﾃﾞﾝｷﾘｮｳｷﾝ,3000,\r\n"));
        WriteFileBytes(env.dataDir() / "202405.csv", Sj("20240510,交通費,ＡＴＭ　駅前,10000,\r\n"));
        form = StartMainform();
        ASSERT_NE(form, nullptr);
        const CategoryList& list = form->ledger().categories();
        for (int i = 0; i < list.Count() && income.isEmpty(); ++i) {
            if (list.IsIncome(i)) income = FromCp932Name(list.Name(i));
        }
        ASSERT_FALSE(income.isEmpty());
    }
    void TearDown() override { form.reset(); }
    static QString FromCp932Name(const std::string& s) { return QString::fromStdString(Cp932ToUtf8(s)); }
    std::string MonthFile(const char* ym) {
        return Cp932ToUtf8(ReadFileBytes(env.dataDir() / (std::string(ym) + ".csv")));
    }

    FixedClock today{2024, 5, 31};
    TestUserEnv env;
    ScriptedDialogs dialogs;
    std::unique_ptr<Tmainform> form;
    QString income;
};

TEST_F(ImportTest, MenuItemFollowsFixedCostsWithCtrlI) {
    const QStringList items = MenuTexts(form->mainMenu());
    const qsizetype at = items.indexOf(QStringLiteral("明細の取り込み"));
    ASSERT_GE(at, 1);
    EXPECT_EQ(items[at - 1], QStringLiteral("固定費"));  // in the group of the new windows
    EXPECT_EQ(MenuItem(form->mainMenu(), QStringLiteral("明細の取り込み"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_I));
}

TEST_F(ImportTest, BankCsvIsMappedReviewedAndStoredDayByDayThenRemembered) {
    dialogs.AnswerPath(FixturePath("bank_sjis.csv"));
    bool mapped = false, reviewed = false;
    ModalScript windows;
    windows.Then<Timportmapform>([&](Timportmapform& w) {
        mapped = true;
        EXPECT_EQ(w.RoleBox(0)->currentText(), QStringLiteral("日付"));
        EXPECT_EQ(w.RoleBox(2)->currentText(), QStringLiteral("出金"));
        EXPECT_EQ(w.RoleBox(3)->currentText(), QStringLiteral("入金"));
        EXPECT_EQ(w.SkipBox()->value(), 1);
        w.NextButton()->click();
    });
    windows.Then<Timportform>([&](Timportform& w) {
        reviewed = true;
        ImportReviewModel& m = *w.Model();
        ASSERT_EQ(m.rowCount(), 6);
        auto state = [&](int r) {
            return m.data(m.index(r, ImportReviewModel::kState), Qt::DisplayRole).toString();
        };
        EXPECT_EQ(m.data(m.index(0, ImportReviewModel::kCategory), Qt::DisplayRole).toString(),
                  QStringLiteral("水道光熱費"));
        EXPECT_EQ(state(1), QStringLiteral("重複の可能性"));
        EXPECT_EQ(m.data(m.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
        EXPECT_EQ(state(3), QStringLiteral("費目がありません"));
        EXPECT_FALSE(m.setData(m.index(3, 0), Qt::Checked, Qt::CheckStateRole));  // no category, no tick
        EXPECT_EQ(state(5), QStringLiteral("日付を読めません"));
        SetCategory(m, 2, income);
        SetCategory(m, 3, QStringLiteral("医療・保険"));
        SetCategory(m, 4, QStringLiteral("水道光熱費"));
        EXPECT_EQ(m.data(m.index(3, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
        EXPECT_EQ(m.data(m.index(3, ImportReviewModel::kAmount), Qt::DisplayRole).toString(),
                  QStringLiteral("-1,200"));
        w.ImportButton()->click();
    });
    RunStatementImport(form->ledger(), form.get());
    ASSERT_TRUE(mapped);
    ASSERT_TRUE(reviewed);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("4 件を 4 日に取り込みました。"));

    const std::string may = MonthFile("202405");
    EXPECT_NE(may.find("20240510,交通費,ＡＴＭ　駅前,10000,\r\n"), std::string::npos);
    EXPECT_NE(may.find("20240501,水道光熱費,ﾃﾞﾝｷﾘｮｳｷﾝ,3240,\r\n"), std::string::npos);
    EXPECT_NE(may.find("20240525," + income.toStdString() + ",給与　ミモザ商事,285000,5月分\r\n"),
              std::string::npos);
    EXPECT_NE(may.find("20240527,医療・保険,\"ﾄﾞﾗｯｸﾞｽﾄｱ ﾍﾝｷﾝ\",-1200,\r\n"), std::string::npos);
    // The shown day went in through the page itself.
    EXPECT_NE(may.find("20240531,水道光熱費,ｽｲﾄﾞｳﾘｮｳｷﾝ,4860,\r\n"), std::string::npos);
    EXPECT_EQ(form->ledger().page().RowCount(), 1);
    EXPECT_EQ(form->ledger().page().Cell(0, 2), "4860");
    EXPECT_TRUE(fs::exists(env.userDir() / "importmap.csv"));

    // The same file again: no mapping asked, every stored line is a possible duplicate (the refund now finds
    // its category from the ledger), Esc stores nothing.
    dialogs.AnswerPath(FixturePath("bank_sjis.csv"));
    bool again = false;
    windows.Then<Timportform>([&](Timportform& w) {
        again = true;
        ImportReviewModel& m = *w.Model();
        for (int r : {0, 1, 2, 3, 4}) {
            EXPECT_EQ(m.data(m.index(r, ImportReviewModel::kState), Qt::DisplayRole).toString(),
                      QStringLiteral("重複の可能性"))
                << r;
            EXPECT_EQ(m.data(m.index(r, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked) << r;
        }
        w.reject();
    });
    const size_t messages = dialogs.shown.size();
    RunStatementImport(form->ledger(), form.get());
    EXPECT_TRUE(again);
    EXPECT_EQ(dialogs.shown.size(), messages);
    EXPECT_EQ(MonthFile("202405"), may);
}

TEST_F(ImportTest, AFailedStoreStopsAndNamesTheDaysAlreadyStored) {
    dialogs.AnswerPath(FixturePath("bank.ofx"));
    const ModalScript review = WhenModal<Timportform>([&](Timportform& w) {
        ImportReviewModel& m = *w.Model();
        ASSERT_EQ(m.rowCount(), 3);
        SetCategory(m, 0, QStringLiteral("水道光熱費"));
        SetCategory(m, 1, income);
        SetCategory(m, 2, QStringLiteral("通信費"));
        // The second write fails at the rename: the days before the shown one go in with one write of their
        // month file, the shown day's own write fails.
        static int renames;
        renames = 0;
        ActiveFileSysCalls().rename = [](const char* from, const char* to) {
            if (++renames == 2) {
                errno = ENOSPC;
                return -1;
            }
            return RealFileSysCalls().rename(from, to);
        };
        w.ImportButton()->click();
        ActiveFileSysCalls() = RealFileSysCalls();
    });
    RunStatementImport(form->ledger(), form.get());
    EXPECT_TRUE(review.Done());
    ASSERT_FALSE(dialogs.shown.empty());
    const QString text = dialogs.shown.back().text;
    EXPECT_TRUE(text.contains(QStringLiteral("202405.csv"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("取り込み済みの日: 2024/05/01, 2024/05/25")))
        << text.toStdString();
    const std::string may = MonthFile("202405");
    EXPECT_NE(may.find("20240501,水道光熱費,ﾃﾞﾝｷﾘｮｳｷﾝ,3240,5月分\r\n"), std::string::npos);
    EXPECT_NE(may.find("20240525," + income.toStdString() + ",給与　ミモザ商事,285000,\r\n"),
              std::string::npos);
    EXPECT_EQ(may.find("20240531,通信費"), std::string::npos);
}

// Whatever is picked, the window answers at once: a fifo is not waited on, a device or a huge file not
// read; the message names the file and why.
TEST_F(ImportTest, FilesThatAreNoStatementAreRefusedAndNothingIsWritten) {
    TempDir dir;
    const auto write = [&](const char* name, const std::string& bytes) {
        return [&dir, name, bytes] { WriteFileBytes(dir.path() / name, bytes); };
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        QString why;
    };
    const Case cases[] = {
        {"image.csv", write("image.csv", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
         QStringLiteral("3 行目: 文字のファイルではありません。")},
        {"list.txt", write("list.txt", "りんご\r\nみかん\r\n"), QStringLiteral("列が足りません。")},
        {"empty.csv", write("empty.csv", ""), QStringLiteral("読み取れる行がありません。")},
        {"broken.ofx", write("broken.ofx", "OFXHEADER:100\r\n<OFX><BANKMSGSRSV1></OFX>"),
         QStringLiteral("取り込める取引がありません。")},
        {"dollars.ofx",
         write("dollars.ofx",
               "OFXHEADER:100\r\n<OFX>\r\n<CURDEF>USD\r\n<STMTTRN><DTPOSTED>20240501"
               "<TRNAMT>-12.5<NAME>Coffee</STMTTRN></OFX>"),
         QStringLiteral("3 行目: 円以外の通貨の明細です。")},
        {"fifo.csv", [&] { ASSERT_EQ(::mkfifo((dir.path() / "fifo.csv").c_str(), 0600), 0); },
         QStringLiteral("理由: 通常のファイルではありません")},
        {"zero.csv", [&] { fs::create_symlink("/dev/zero", dir.path() / "zero.csv"); },
         QStringLiteral("理由: 通常のファイルではありません")},
        {"huge.csv",
         [&] { fs::resize_file((write("huge.csv", "")(), dir.path() / "huge.csv"), kMaxStatementBytes + 1); },
         QStringLiteral("理由: ファイルが大きすぎます")},
    };
    const std::string before = ReadFileBytes(env.dataDir() / "202405.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const QString path = QString::fromStdString((dir.path() / c.name).string());
        dialogs.AnswerPath(path);
        const size_t messages = dialogs.shown.size();
        RunStatementImport(form->ledger(), form.get());
        ASSERT_EQ(dialogs.shown.size(), messages + 1);
        EXPECT_EQ(dialogs.shown.back().caption, QStringLiteral("明細の取り込み"));
        const QString text = dialogs.shown.back().text;
        EXPECT_TRUE(text.contains(path)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.why)) << text.toStdString();
    }
    EXPECT_EQ(ReadFileBytes(env.dataDir() / "202405.csv"), before);
    EXPECT_FALSE(fs::exists(env.userDir() / "importmap.csv"));
}

// The review shows each line as it will be stored: the decimals the ledger keeps, the characters Shift-JIS
// gives back; an amount or a date that is not what it seems cannot be ticked.
TEST_F(ImportTest, TheReviewShowsWhatWillBeStored) {
    TempDir dir;
    WriteFileBytes(dir.path() / "s.csv",
                   "日付,摘要,金額\n"
                   "2024/5/20,東京〜大阪 −割引,1.23456\n"
                   "2024/5/21,端数,0.00004\n"
                   "2024/5/22,区切り,\"1,2,3\"\n"
                   "H31.5.1,改元後,100\n"
                   "R1.5.1,令和,\"1,000\"\n");
    dialogs.AnswerPath(QString::fromStdString((dir.path() / "s.csv").string()));
    bool reviewed = false;
    ModalScript windows;
    windows.Then<Timportmapform>([](Timportmapform& w) { w.NextButton()->click(); });
    windows.Then<Timportform>([&](Timportform& w) {
        reviewed = true;
        ImportReviewModel& m = *w.Model();
        ASSERT_EQ(m.rowCount(), 5);
        const auto cell = [&](int r, int c) { return m.data(m.index(r, c), Qt::DisplayRole).toString(); };
        EXPECT_EQ(cell(0, ImportReviewModel::kDescription), QStringLiteral("東京～大阪 －割引"));
        EXPECT_EQ(cell(0, ImportReviewModel::kAmount), QStringLiteral("出金 1.2346"));
        EXPECT_EQ(cell(1, ImportReviewModel::kState), QStringLiteral("金額が0です"));
        EXPECT_EQ(cell(2, ImportReviewModel::kState), QStringLiteral("金額を読めません"));
        EXPECT_EQ(cell(3, ImportReviewModel::kState), QStringLiteral("日付を読めません"));
        for (int r : {1, 2, 3}) {
            SetCategory(m, r, QStringLiteral("食費"));
            EXPECT_FALSE(m.setData(m.index(r, 0), Qt::Checked, Qt::CheckStateRole)) << r;
        }
        SetCategory(m, 0, QStringLiteral("食費"));
        SetCategory(m, 4, QStringLiteral("食費"));
        EXPECT_EQ(cell(0, ImportReviewModel::kAmount), QStringLiteral("1.2346"));
        // An edit too is shown as it will be stored.
        ASSERT_TRUE(m.setData(m.index(4, ImportReviewModel::kMemo), QStringLiteral("〜"), Qt::EditRole));
        EXPECT_EQ(cell(4, ImportReviewModel::kMemo), QStringLiteral("～"));
        w.ImportButton()->click();
    });
    RunStatementImport(form->ledger(), form.get());
    ASSERT_TRUE(reviewed);
    const std::string may = MonthFile("202405");
    EXPECT_NE(may.find("20240520,食費,\"東京～大阪 －割引\",1.2346,\r\n"), std::string::npos) << may;
    EXPECT_EQ(MonthFile("201905"), "20190501,食費,令和,1000,～\r\n");
}

}  // namespace
