#pragma once

#include <QMessageBox>
#include <QString>

#include "core/FileError.h"

class QWidget;
class QPrinter;

// The one way windows ask or tell the user something. The real one shows Qt dialogs; tests install a
// scripted stand-in that answers and records every caption and text.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The captions the program's messages carry.
    static inline const QString kConfirm = QStringLiteral("確認");
    static inline const QString kWarning = QStringLiteral("警告");
    static inline const QString kNotice = QStringLiteral("注意");
    static inline const QString kError = QStringLiteral("error");
    static inline const QString kSearchResult = QStringLiteral("検索結果");
    static inline const QString kAppTitle = QStringLiteral("ミモザ出納帳 2");

    enum class Icon { None, Information, Warning, Error, Question };
    // A message box; returns the button pressed.
    virtual QMessageBox::StandardButton Message(QWidget* parent, const QString& caption, const QString& text,
                                                QMessageBox::StandardButtons buttons, Icon icon) = 0;
    // Save-file dialog; an empty string when cancelled. The dialog itself asks before overwriting.
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& startPath,
                                 const QString& filter) = 0;
    // Open-file dialog; an empty string when cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& startDir,
                                 const QString& filter) = 0;
    // Folder chooser that can create folders; an empty string when cancelled.
    virtual QString ExistingFolder(QWidget* parent, const QString& caption, const QString& startDir) = 0;
    // Print and page-setup dialogs; true when accepted.
    virtual bool PrintDialog(QWidget* parent, QPrinter* printer) = 0;
    virtual bool PageSetupDialog(QWidget* parent, QPrinter* printer) = 0;

    // Convenience forms.
    void Tell(QWidget* parent, const QString& caption, const QString& text, Icon icon = Icon::None) {
        Message(parent, caption, text, QMessageBox::Ok, icon);
    }
    void Warn(QWidget* parent, const QString& text) { Tell(parent, kWarning, text, Icon::Warning); }
    void Error(QWidget* parent, const QString& text) { Tell(parent, kError, text, Icon::Error); }
    // A file that could not be read or written: the file and the reason.
    void FileFailure(QWidget* parent, const FileError& e);
    bool Confirm(QWidget* parent, const QString& text) { return AskOkCancel(parent, kConfirm, text); }
    bool AskOkCancel(QWidget* parent, const QString& caption, const QString& text) {
        return Message(parent, caption, text, QMessageBox::Ok | QMessageBox::Cancel, Icon::Question) ==
               QMessageBox::Ok;
    }
    bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) {
        return Message(parent, caption, text, QMessageBox::Yes | QMessageBox::No, Icon::Question) ==
               QMessageBox::Yes;
    }
};

// The active Dialogs; the real one unless a test installed another.
Dialogs& AppDialogs();
void SetAppDialogs(Dialogs* d);  // nullptr restores the real one
