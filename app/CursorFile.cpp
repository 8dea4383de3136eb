#include "CursorFile.h"

#include "base/Failure.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>
#include <algorithm>

namespace {

struct CursorImage {
    QImage image;
    QPoint hotSpot; // in the image's pixels
};

} // namespace

// A cursor file is an icon file of type 2 whose directory entries carry the hot spots where an
// icon has its plane and bit counts. Qt's icon reader gives the images, in directory order, but not
// the hot spots.
CursorFile CursorFile::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(
            QStringLiteral("Cannot open the cursor file \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    const auto word = [&bytes](qsizetype offset) {
        return qFromLittleEndian<quint16>(bytes.constData() + offset);
    };
    constexpr int DirectorySize = 6;
    constexpr int EntrySize = 16;
    if (bytes.size() < DirectorySize + EntrySize || word(0) != 0 || word(2) != 2 || word(4) == 0 ||
        bytes.size() < DirectorySize + qsizetype(word(4)) * EntrySize)
        throw Failure(QStringLiteral("Invalid picture: \"%1\" is not a cursor file.").arg(path));

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QList<CursorImage> images;
    for (int i = 0; i < word(4); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.isNull())
            throw Failure(
                QStringLiteral("Invalid picture: cannot read the cursor image of \"%1\": %2")
                    .arg(path, reader.errorString()));
        const qsizetype entry = DirectorySize + qsizetype(i) * EntrySize;
        const QPoint hotSpot(word(entry + 4), word(entry + 6));
        if (!image.rect().contains(hotSpot))
            throw Failure(
                QStringLiteral("Invalid picture: the hot spot of \"%1\" lies outside its image.")
                    .arg(path));
        images.append({image, hotSpot});
    }
    std::stable_sort(images.begin(), images.end(), [](const CursorImage& a, const CursorImage& b) {
        return a.image.width() < b.image.width();
    });

    // Every image is shown at the size of the smallest, and its hot spot is given at that size too;
    // only the X11 platform takes the hot spot in the image's own pixels, as it shows the image
    // pixel for pixel whatever the screen's scale.
    const bool hotSpotInImagePixels = QGuiApplication::platformName() == QLatin1String("xcb");
    const qreal baseWidth = images.first().image.width();
    CursorFile cursor;
    for (const CursorImage& image : images) {
        const qreal scale = hotSpotInImagePixels ? 1 : image.image.width() / baseWidth;
        QPixmap pixmap = QPixmap::fromImage(image.image);
        pixmap.setDevicePixelRatio(image.image.width() / baseWidth);
        cursor.cursors_.append(
            QCursor(pixmap, qRound(image.hotSpot.x() / scale), qRound(image.hotSpot.y() / scale)));
    }
    return cursor;
}

const QCursor& CursorFile::forScale(qreal devicePixelRatio) const {
    const qreal wanted = cursors_.first().pixmap().width() * devicePixelRatio;
    for (const QCursor& cursor : cursors_) {
        // A hair below the wanted size still counts: 1.25 times 32 asks for 40, not for 41.
        if (cursor.pixmap().width() >= wanted - 0.5)
            return cursor;
    }
    return cursors_.last();
}

QList<QSize> CursorFile::sizes() const {
    QList<QSize> sizes;
    for (const QCursor& cursor : cursors_)
        sizes.append(cursor.pixmap().size());
    return sizes;
}
