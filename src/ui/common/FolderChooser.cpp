/*
 * Provides a non-native folder picker that also accepts a folder that does not exist yet. It keeps
 * Qt's accept button enabled while a name is typed, and on accept it offers to create the missing
 * folder before closing. ChosenFolder gives the cleaned path of the selection, or an empty string
 * when nothing is selected.
 */
#include "ui/common/FolderChooser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>

#include "core/Folders.h"
#include "ui/common/Dialogs.h"
#include "ui/common/UiText.h"

FolderChooser::FolderChooser(QWidget* parent, const QString& caption, const QString& startDir)
    : QFileDialog(parent, caption, startDir) {
    setOption(QFileDialog::DontUseNativeDialog);  // the same chooser, with the question below, everywhere
    setOption(QFileDialog::ShowDirsOnly);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    // Qt disables the accept button while the typed folder does not exist; this chooser takes such a name.
    if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
        acceptButton_ = box->button(QDialogButtonBox::Open);
    // Both widgets are looked up by the object names inside Qt's own dialog. If either is missing,
    // no filter is installed and the button follows Qt's usual rule.
    nameEdit_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (acceptButton_ && nameEdit_) acceptButton_->installEventFilter(this);
}

// Whenever Qt disables the button while the name box holds non-blank text, it is enabled again at
// once.
bool FolderChooser::eventFilter(QObject* o, QEvent* e) {
    if (o == acceptButton_ && e->type() == QEvent::EnabledChange && !acceptButton_->isEnabled() &&
        !nameEdit_->text().trimmed().isEmpty())
        acceptButton_->setEnabled(true);
    return QFileDialog::eventFilter(o, e);
}

QString FolderChooser::ChosenFolder() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : QDir::cleanPath(files.first());
}

// Declining creation, or a failed creation (reported with its file error), keeps the chooser open;
// an existing folder closes it directly.
void FolderChooser::accept() {
    const QString folder = ChosenFolder();
    if (!folder.isEmpty() && !QFileInfo::exists(folder)) {
        if (!AppDialogs().AskYesNo(
                this, Dialogs::kConfirm,
                QStringLiteral("フォルダ \"%1\" はありません。作成しますか？").arg(folder)))
            return;
        if (auto err = EnsureFolder(QFile::encodeName(folder).toStdString())) {
            AppDialogs().FileFailure(this, *err);
            return;
        }
    }
    QFileDialog::accept();
}
