#pragma once

#include <QAbstractButton>
#include <QImage>

// A skin button drawn from its picture (pressed: shifted by one pixel); text when the picture is missing.
class GlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    GlyphButton(const char* picture, const QString& fallbackText, QWidget* parent);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override {
        hover_ = true;
        update();
    }
    void leaveEvent(QEvent*) override {
        hover_ = false;
        update();
    }

private:
    QImage image_;
    QByteArray downName_;
    QImage down_;  // decoded at the first press: most buttons are never pressed in a session
    bool downLoaded_ = false;
    bool hover_ = false;
};
