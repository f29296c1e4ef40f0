#pragma once

#include <deque>
#include <functional>
#include <ostream>
#include <QString>
#include <QStringList>

#include "ui/common/Dialogs.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A Dialogs stand-in for tests: answers from a script and records every caption and text. A question that
// was not scripted fails the test loudly instead of blocking.
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs();            // installs itself as AppDialogs()
    ~ScriptedDialogs() override;  // restores the real one

    struct Shown {
        QString caption, text;
        QMessageBox::StandardButtons buttons;
        Icon icon;
    };
    std::vector<Shown> shown;  // every message box, in order

    // Answers for message boxes that offer more than OK, in order.
    void Answer(QMessageBox::StandardButton b) { answers_.push_back(b); }
    // Answers for file/folder dialogs, in order (empty string = cancelled).
    void AnswerPath(const QString& p) { paths_.push_back(p); }
    void AnswerPrint(bool accept) { prints_.push_back(accept); }

    QMessageBox::StandardButton Message(QWidget*, const QString& caption, const QString& text,
                                        QMessageBox::StandardButtons buttons, Icon icon) override;
    QString SaveFileName(QWidget*, const QString& caption, const QString& startPath,
                         const QString& filter) override;
    QString OpenFileName(QWidget*, const QString& caption, const QString& startDir,
                         const QString& filter) override;
    QString ExistingFolder(QWidget*, const QString& caption, const QString& startDir) override;
    bool PrintDialog(QWidget*, QPrinter*) override;
    bool PageSetupDialog(QWidget*, QPrinter*) override;

    // What the last save-file / folder dialog was opened with.
    QString lastStartPath, lastFilter, lastCaption;

    QStringList Texts() const;

private:
    std::deque<QMessageBox::StandardButton> answers_;
    std::deque<QString> paths_;
    std::deque<bool> prints_;
};
