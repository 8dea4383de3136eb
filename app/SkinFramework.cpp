/*
 * Treats a skin as a style sheet read from a file. LoadSkin reads and keeps the file's text, and
 * ApplyWindow sets it on a window. ApplyWindow throws until a LoadSkin has succeeded.
 */
#include "SkinFramework.h"

#include "base/Failure.h"

#include <QFile>
#include <QWidget>

SkinFramework::SkinFramework(QObject* parent) : QObject(parent) {}

void SkinFramework::LoadSkin(const QString& path, const QString& section) {
    Q_UNUSED(section);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(
            QStringLiteral("Cannot load the skin file \"%1\": %2").arg(path, file.errorString()));
    const QByteArray content = file.readAll();
    // Opening can succeed and reading still fail, so the device's error is checked after the read.
    if (file.error() != QFileDevice::NoError)
        throw Failure(
            QStringLiteral("Cannot read the skin file \"%1\": %2").arg(path, file.errorString()));
    // The fields change only after both checks pass, so a failed load keeps any earlier skin.
    skinPath_ = path;
    styleSheet_ = QString::fromUtf8(content);
    loaded_ = true;
}

void SkinFramework::ApplyWindow(QWidget* window) {
    if (!loaded_)
        throw Failure(QStringLiteral("Cannot skin the window \"%1\": no skin file has been loaded.")
                          .arg(window->objectName()));
    window->setStyleSheet(styleSheet_);
}
