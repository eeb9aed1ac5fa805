// Small helpers of the player window tests: waiting for the event loop, and counting the pages
// of a printed PDF.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

namespace shell_test {

// Runs the event loop until Done() holds; false after ms milliseconds without it.
template <typename F> bool WaitFor(F&& Done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!Done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The number of page objects in a PDF file, -1 when it cannot be read.
inline int PdfPages(const QString& File) {
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pdf = f.readAll();
    int n = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        if (pdf.mid(at + 11, 1) != "s") ++n;
    return n;
}

} // namespace shell_test
