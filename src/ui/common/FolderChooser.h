#pragma once

#include <QFileDialog>

class QLineEdit;
class QPushButton;

// A folder chooser that takes the name of a folder that does not exist yet: it asks, then creates it.
class FolderChooser : public QFileDialog {
    Q_OBJECT
public:
    FolderChooser(QWidget* parent, const QString& caption, const QString& startDir);

    // The chosen folder after exec() returned Accepted.
    QString ChosenFolder() const;

    void accept() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QPushButton* acceptButton_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
};
