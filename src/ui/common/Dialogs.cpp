/*
 * Supplies the Dialogs used when no other is installed. Each call opens the matching Qt dialog,
 * the folder chooser or, for printing, the print module's dialogs. AppDialogs returns the object
 * set by SetAppDialogs if there is one, else this built-in one, so every window reaches the user
 * through a single object that can be swapped.
 */
#include "ui/common/Dialogs.h"

#include <QFileDialog>

#include "ui/common/FolderChooser.h"
#include "ui/common/UiText.h"
#include "ui/tools/PrintModule.h"

namespace {

class RealDialogs : public Dialogs {
public:
    // Maps the program's icon kinds to QMessageBox icons, with Icon::None left as NoIcon. The box
    // runs modally, and its exec result is the standard button that was pressed.
    QMessageBox::StandardButton Message(QWidget* parent, const QString& caption, const QString& text,
                                        QMessageBox::StandardButtons buttons, Icon icon) override {
        QMessageBox::Icon qi = QMessageBox::NoIcon;
        switch (icon) {
            case Icon::Information:
                qi = QMessageBox::Information;
                break;
            case Icon::Warning:
                qi = QMessageBox::Warning;
                break;
            case Icon::Error:
                qi = QMessageBox::Critical;
                break;
            case Icon::Question:
                qi = QMessageBox::Question;
                break;
            case Icon::None:
                break;
        }
        QMessageBox box(qi, caption, text, buttons, parent);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& startPath,
                         const QString& filter) override {
        return QFileDialog::getSaveFileName(parent, caption, startPath, filter);
    }
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& startDir,
                         const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, caption, startDir, filter);
    }
    QString ExistingFolder(QWidget* parent, const QString& caption, const QString& startDir) override {
        FolderChooser chooser(parent, caption, startDir);
        return chooser.exec() == QDialog::Accepted ? chooser.ChosenFolder() : QString();
    }
    // Only the print preview asks for these, and it comes with the printing module.
    bool PrintDialog(QWidget* parent, QPrinter* printer) override {
        // If the module cannot be loaded, both calls return false, just as if the dialog had been
        // cancelled.
        const PrintModule* printing = LoadPrintModule();
        return printing && printing->printDialog(parent, printer);
    }
    bool PageSetupDialog(QWidget* parent, QPrinter* printer) override {
        const PrintModule* printing = LoadPrintModule();
        return printing && printing->pageSetupDialog(parent, printer);
    }
};

// gActive is not owned here; SetAppDialogs(nullptr) brings gReal back.
RealDialogs gReal;
Dialogs* gActive = nullptr;

}  // namespace

Dialogs& AppDialogs() { return gActive ? *gActive : gReal; }
void SetAppDialogs(Dialogs* d) { gActive = d; }

void Dialogs::FileFailure(QWidget* parent, const FileError& e) { Error(parent, FileErrorText(e)); }
