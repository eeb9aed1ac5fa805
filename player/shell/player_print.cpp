/*
 * Turns a print choice into a 1-based range of notes and draws their pictures on a printer, one to
 * a page. NotesToPrint gives the range that PrintNoteImages walks through, and PrintedSize scales
 * each picture before it is centred. Nothing is kept between calls.
 */
#include "player/shell/player_print.h"

#include "platform/numeric.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <stdexcept>

TPrintRange NotesToPrint(TPrintChoice Choice, int CurrNote, int NoteCount, int First, int Last) {
    switch (Choice) {
    case TPrintChoice::CurrentNote:
        // CurrNote counts from zero and the range from one: current note 4 gives 5..5.
        return {CurrNote + 1, CurrNote + 1};
    case TPrintChoice::AllNotes:
        return {1, NoteCount};
    case TPrintChoice::SelectedNotes:
        return {First, Last};
    }
    return {};
}

QSize PrintedSize(QSize Image, QSize Page) {
    const int w = Image.width(), h = Image.height();
    if (w <= 0 || h <= 0) return {};
    // A 500 by 1000 image on a 1000 by 1400 page becomes 700 by 1400.
    if (w < h) return {vx::RoundHalfEven(double(w) * Page.height() / h), Page.height()};
    return {Page.width(), vx::RoundHalfEven(double(h) * Page.width() / w)};
}

void PrintNoteImages(QPrinter& Printer, const QStringList& NoteFiles, TPrintRange Range, bool Landscape) {
    // Set before the painter begins, because the page rectangle read below depends on it.
    Printer.setPageOrientation(Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&Printer)) throw std::runtime_error("The print job could not begin.");
    const QRect page = Printer.pageLayout().paintRectPixels(Printer.resolution());
    const QSize W_H(page.width(), page.height());
    for (int n = Range.First; n <= Range.Last; ++n) {
        // value() gives an empty name for an index outside the list, which then counts as an
        // unreadable note.
        const QString file = NoteFiles.value(n - 1);
        QImage image;
        if (file.isEmpty() || !image.load(file)) {
            painter.end();
            throw std::runtime_error(
                QStringLiteral("Note %1 cannot be printed: its picture could not be read.")
                    .arg(n)
                    .toStdString());
        }
        const QSize size = PrintedSize(image.size(), W_H);
        const QRect target((W_H.width() - size.width()) / 2, (W_H.height() - size.height()) / 2, size.width(),
                           size.height());
        // The next page begins only once its note could be read, so a failed note leaves no blank page.
        if (n > Range.First) Printer.newPage();
        painter.drawImage(target, image);
    }
    painter.end();
}
