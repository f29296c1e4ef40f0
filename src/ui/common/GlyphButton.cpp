/*
 * Draws a skin button from a named picture in the built-in artwork, with a rounded box and its
 * text when the picture is absent. The fallback text also serves as the tooltip and the accessible
 * name, and event keeps that name following later tooltip changes. The pressed picture is looked
 * up only when the button is first drawn pressed.
 */
#include "ui/common/GlyphButton.h"

#include <QEvent>
#include <QPainter>

#include "ui/common/Skin.h"

GlyphButton::GlyphButton(const char* picture, const QString& fallbackText, QWidget* parent)
    : QAbstractButton(parent), image_(Artwork::Load(picture)) {
    // The pressed picture's name is the normal one with every ".png" made "_down.png", so "x.png"
    // becomes "x_down.png".
    downName_ = QByteArray(picture).replace(".png", "_down.png");
    setText(fallbackText);
    setToolTip(fallbackText);
    setAccessibleName(fallbackText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

// The picture says what the button does; its hint says it in words, so a screen reader reads the hint
// ("前の月" rather than "◀").
bool GlyphButton::event(QEvent* e) {
    if (e->type() == QEvent::ToolTipChange && !toolTip().isEmpty()) setAccessibleName(toolTip());
    return QAbstractButton::event(e);
}

void GlyphButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool pressed = isDown();
    // downLoaded_ is set even when the lookup finds nothing, so a missing pressed picture is
    // searched for once, not on each paint.
    if (pressed && !downLoaded_) {
        down_ = Artwork::Load(downName_.constData());
        downLoaded_ = true;
    }
    if (!image_.isNull()) {
        const QImage& img = (pressed && !down_.isNull()) ? down_ : image_;
        // The one-pixel shift shows a press only when there is no pressed picture to show it.
        const QPoint at = (pressed && down_.isNull()) ? QPoint(1, 1) : QPoint(0, 0);
        if (hover_ && !pressed) p.setOpacity(0.85);
        p.drawImage(at, img.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    p.setPen(QColor(60, 70, 90));
    p.setBrush(pressed ? QColor(220, 226, 236) : QColor(240, 243, 248));
    p.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 3, 3);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text());
}
