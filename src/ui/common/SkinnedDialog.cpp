#include "ui/common/SkinnedDialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "ui/common/Skin.h"

namespace {

// Drags the top-level window of the watched widget: the system move where the window system offers it,
// else by following the mouse.
class DragFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) return false;
        QWidget* top = w->window();
        if (e->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() != Qt::LeftButton) return false;
            if (top->windowHandle() && top->windowHandle()->startSystemMove()) return true;
            dragging_ = true;
            offset_ = me->globalPosition().toPoint() - top->frameGeometry().topLeft();
            return true;
        }
        if (e->type() == QEvent::MouseMove && dragging_) {
            auto* me = static_cast<QMouseEvent*>(e);
            top->move(me->globalPosition().toPoint() - offset_);
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease && dragging_) {
            dragging_ = false;
            return true;
        }
        return false;
    }

private:
    bool dragging_ = false;
    QPoint offset_;
};

}  // namespace

void InstallWindowDrag(QWidget* handle) { handle->installEventFilter(new DragFilter(handle)); }

SkinnedDialog::SkinnedDialog(QWidget* parent, int width, int height, const QString& title)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setFixedSize(width, height);
    setWindowTitle(title);
    setModal(true);
    title_ = new QLabel(title, this);
    title_->setGeometry(30, 0, width - 60, 33);
    QFont f = title_->font();
    f.setBold(true);
    f.setPixelSize(13);
    title_->setFont(f);
    QPalette pal = title_->palette();  // a palette, not a style sheet: see the main window's labels
    pal.setColor(QPalette::WindowText, Qt::white);
    title_->setPalette(pal);
    InstallWindowDrag(title_);
}

void SkinnedDialog::SetTitle(const QString& title) {
    title_->setText(title);
    setWindowTitle(title);
}

void SkinnedDialog::showEvent(QShowEvent* e) {
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect g = s->availableGeometry();
        move(g.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(e);
    // Opened from a window of ours that has the focus, this one is the window the desktop activates next.
    // Counting it active before its first paint makes that paint the final one: otherwise the focus, arriving
    // just after, paints the window's grid a second time.
    if (QApplication::activeWindow()) QApplication::setActiveWindow(this);
    activateWindow();
}

void SkinnedDialog::paintEvent(QPaintEvent*) {
    // Painted from the artwork pieces each time rather than kept as a picture of the window's size beside
    // its own buffer, for every window opened in the run.
    QPainter p(this);
    PaintWindowSkin(p, size());
}

bool SkinnedDialog::eventFilter(QObject* o, QEvent* e) { return QDialog::eventFilter(o, e); }
