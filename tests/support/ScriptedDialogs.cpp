/*
 * Stands in for the application's dialogs while the object lives, answering from queues filled by
 * the test. Messages are recorded. Questions take the next queued button, file and folder dialogs
 * the next queued path, and print dialogs the next queued flag. An empty queue fails the test and
 * returns a refusing answer: Cancel, an empty path or false.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

// The registration lasts exactly as long as the object.
ScriptedDialogs::ScriptedDialogs() { SetAppDialogs(this); }
ScriptedDialogs::~ScriptedDialogs() { SetAppDialogs(nullptr); }

QMessageBox::StandardButton ScriptedDialogs::Message(QWidget*, const QString& caption, const QString& text,
                                                     QMessageBox::StandardButtons buttons, Icon icon) {
    shown.push_back({caption, text, buttons, icon});
    // Plain notices, with only Ok or no buttons, are answered Ok without using up a queued answer.
    if (buttons == QMessageBox::Ok || buttons == QMessageBox::NoButton) return QMessageBox::Ok;
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << caption.toStdString() << " / " << text.toStdString();
        return QMessageBox::Cancel;
    }
    auto b = answers_.front();
    answers_.pop_front();
    return b;
}

QString ScriptedDialogs::SaveFileName(QWidget*, const QString& caption, const QString& startPath,
                                      const QString& filter) {
    lastCaption = caption;
    lastStartPath = startPath;
    lastFilter = filter;
    // Save, open and folder dialogs share one queue of paths, taken in call order.
    if (paths_.empty()) {
        ADD_FAILURE() << "unexpected save-file dialog";
        return {};
    }
    QString p = paths_.front();
    paths_.pop_front();
    return p;
}

QString ScriptedDialogs::OpenFileName(QWidget*, const QString& caption, const QString& startDir,
                                      const QString& filter) {
    lastCaption = caption;
    lastStartPath = startDir;
    lastFilter = filter;
    if (paths_.empty()) {
        ADD_FAILURE() << "unexpected open-file dialog";
        return {};
    }
    QString p = paths_.front();
    paths_.pop_front();
    return p;
}

QString ScriptedDialogs::ExistingFolder(QWidget*, const QString& caption, const QString& startDir) {
    lastCaption = caption;
    lastStartPath = startDir;
    if (paths_.empty()) {
        ADD_FAILURE() << "unexpected folder dialog";
        return {};
    }
    QString p = paths_.front();
    paths_.pop_front();
    return p;
}

bool ScriptedDialogs::PrintDialog(QWidget*, QPrinter*) {
    if (prints_.empty()) {
        ADD_FAILURE() << "unexpected print dialog";
        return false;
    }
    bool b = prints_.front();
    prints_.pop_front();
    return b;
}

// Page setup uses up the same queue of print answers as the print dialog.
bool ScriptedDialogs::PageSetupDialog(QWidget* w, QPrinter* p) { return PrintDialog(w, p); }

// Includes the notices answered without the queue, in the order they were shown.
QStringList ScriptedDialogs::Texts() const {
    QStringList l;
    for (const auto& s : shown) l << s.text;
    return l;
}
