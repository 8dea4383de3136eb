/*
 * Builds the failure text for a piece path that exists but is not a plain file, with its own text
 * for links.
 */
#include "PieceFiles.h"

QString NotRegularPieceText(const QString& path, bool link) {
    return link ? QStringLiteral("Cannot write \"%1\": it is a symbolic link, which a piece is "
                                 "never written through.")
                      .arg(path)
                : QStringLiteral("Cannot write \"%1\": it is not a regular file.").arg(path);
}
