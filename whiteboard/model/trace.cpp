/*
 * Sends text to Qt's debug output unchanged, without added quotes or escapes.
 */
#include "trace.h"

#include <QDebug>

void TraceLine(const QString& Text) {
    qDebug().noquote() << Text;
}
