/*
 * Keeps a ring widget over whichever control of the window holds the keyboard focus. The
 * constructor hooks the application's focus changes. follow() moves the event filter from the
 * previous control to the new one. place() sets the ring's geometry to the control's marked area,
 * mapped into window coordinates and widened on each side. The filter calls place() again whenever
 * the control moves, resizes, shows, hides or changes style. control_ is a QPointer, so a deleted
 * control reads as null.
 */
#include "FocusMark.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace {

// What the ring goes around, in the control's coordinates. An option button is as wide as its
// place in the layout, often far wider than its caption; the ring follows the circle and the
// caption.
QRect markedArea(const QWidget* control) {
    const auto* option = qobject_cast<const QRadioButton*>(control);
    if (option == nullptr)
        return control->rect();
    QStyleOptionButton style;
    style.initFrom(option);
    style.text = option->text();
    const QRect indicator =
        option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, option);
    const QRect caption =
        option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
    // The caption's left edge plus its text advance plus 4, capped at the button's width; a
    // caption starting at 20 with text 100 pixels wide gives 124.
    const int right =
        std::min(caption.left() + option->fontMetrics().horizontalAdvance(option->text()) + 4,
                 option->width());
    // QRect with two corner points includes both corners, so the last column is right - 1 and the
    // width is right minus the left edge.
    return QRect(QPoint(std::max(indicator.left(), 0), 0), QPoint(right - 1, option->height() - 1));
}

} // namespace

FocusMark::FocusMark(QWidget* window) : QFocusFrame(window), window_(window) {
    setObjectName(QStringLiteral("FocusMark"));
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* focused) { follow(focused); });
    follow(QApplication::focusWidget());
}

void FocusMark::follow(QWidget* focused) {
    // Taking the filter off the old control first means a control that has lost the focus no
    // longer moves the ring.
    if (control_)
        control_->removeEventFilter(this);
    // The window itself, or a control of another window, leaves no control to mark.
    const bool inWindow =
        focused != nullptr && focused != window_ && window_->isAncestorOf(focused);
    control_ = inWindow ? focused : nullptr;
    if (control_ == nullptr) {
        hide();
        return;
    }
    control_->installEventFilter(this);
    place();
}

void FocusMark::place() {
    if (control_ == nullptr || !control_->isVisible()) {
        hide();
        return;
    }
    const QRect area = markedArea(control_);
    // Gap plus Width is 3, so a 100 by 20 area gives a ring 106 by 26.
    const int outset = Gap + Width;
    setGeometry(QRect(control_->mapTo(window_, area.topLeft()), area.size())
                    .adjusted(-outset, -outset, outset, outset));
    raise();
    show();
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::StyleChange:
            place();
            break;
        default:
            break;
        }
    }
    // Returning false lets the control still receive every event it is sent.
    return false;
}

void FocusMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(rect());
    QPainterPath ring;
    ring.addRoundedRect(outer, Width + 2, Width + 2);
    // With the path's default odd-even fill, only the band between the two rounded rectangles is
    // painted, Width pixels wide.
    ring.addRoundedRect(outer.adjusted(Width, Width, -Width, -Width), 2, 2);
    painter.fillPath(ring, colour());
}
