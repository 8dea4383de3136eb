#pragma once

#include <QCursor>
#include <QList>
#include <QSize>
#include <QString>

// A pointer read from a cursor file, which may hold one image per size, each with its own hot spot.
// The smallest image is the pointer's size on an ordinary screen; a scaled screen gets the image
// drawn for its scale, shown at that same size, so the pointer is neither tiny nor enlarged into
// blocks.
class CursorFile {
public:
    // Reads every image of the file. Throws Failure naming the file when it cannot be read, is not
    // a cursor file, or a hot spot lies outside its image.
    static CursorFile read(const QString& path);

    // The pointer for a screen of this device-pixel ratio: the smallest image at least as large as
    // the smallest one scaled by the ratio, or the largest image.
    const QCursor& forScale(qreal devicePixelRatio) const;
    // The images' sizes in pixels, smallest first.
    QList<QSize> sizes() const;

private:
    QList<QCursor> cursors_; // smallest first
};
