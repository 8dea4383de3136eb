#include "Form1.h"
#include "base/Failure.h"
#include "platform/BusyPointer.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace {

// A cursor file is an icon file of type 2 whose directory entry carries the hot spot where an
// icon has its plane and bit counts. Qt's icon reader gives the image but not the hot spot.
QCursor readCursorFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(
            QStringLiteral("Cannot open the cursor file \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    const auto word = [&bytes](int offset) {
        return qFromLittleEndian<quint16>(bytes.constData() + offset);
    };
    constexpr int DirectoryAndFirstEntry = 6 + 16;
    if (bytes.size() < DirectoryAndFirstEntry || word(0) != 0 || word(2) != 2 || word(4) == 0)
        throw Failure(QStringLiteral("Invalid picture: %1 is not a cursor file.").arg(path));
    const int hotX = word(6 + 4);
    const int hotY = word(6 + 6);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    const QImage image = reader.read();
    if (image.isNull())
        throw Failure(QStringLiteral("Invalid picture: cannot read the cursor image of %1: %2")
                          .arg(path, reader.errorString()));
    if (hotX >= image.width() || hotY >= image.height())
        throw Failure(QStringLiteral("Invalid picture: the hot spot of %1 lies outside its image.")
                          .arg(path));
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

} // namespace

void Form1::loadHandPointer(const QString& path) {
    handPointer_ = readCursorFile(path);
}

void Form1::showHandPointer() {
    if (IsBusy(this))
        return;
    // Without a readable cursor file the custom shape has no image: the platform's arrow.
    setCursor(handPointer_ ? *handPointer_ : QCursor(Qt::ArrowCursor));
}

void Form1::showDefaultPointer() {
    if (!IsBusy(this))
        unsetCursor();
}
