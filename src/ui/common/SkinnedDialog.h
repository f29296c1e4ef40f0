#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;

// Base of the secondary windows: frameless, fixed size, centred, background painted by PaintWindowSkin,
// moved by dragging the title label, closed by Esc.
class SkinnedDialog : public QDialog {
    Q_OBJECT
public:
    SkinnedDialog(QWidget* parent, int width, int height, const QString& title);
    QLabel* TitleLabel() const { return title_; }
    // Sets the title line on the skin and the title the desktop shows for the window, which are the same.
    void SetTitle(const QString& title);

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLabel* title_;
    QPoint dragOffset_;
    bool dragging_ = false;
};

// Makes a widget move its top-level window when dragged with the left button (system move, else manual).
void InstallWindowDrag(QWidget* handle);
