#include "Form1.h"
#include "platform/BusyPointer.h"

void Form1::loadHandPointer(const QString& path) {
    handPointer_ = CursorFile::read(path);
}

std::optional<QCursor> Form1::handPointer() const {
    if (!handPointer_)
        return std::nullopt;
    return handPointer_->forScale(devicePixelRatioF());
}

void Form1::showHandPointer() {
    if (IsBusy(this))
        return;
    // Without a readable cursor file the custom shape has no image: the platform's arrow.
    setCursor(handPointer_ ? handPointer_->forScale(devicePixelRatioF())
                           : QCursor(Qt::ArrowCursor));
}

void Form1::showDefaultPointer() {
    if (!IsBusy(this))
        unsetCursor();
}
