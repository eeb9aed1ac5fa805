/*
 * Computes sizes and positions for page pictures and picks names for new notes. The two bitmap
 * builders share a pattern: clamp the sizes to at least one pixel, choose between fitting by
 * height and fitting by width, then centre the picture on a filled bitmap. FitOnPaper and
 * PreviewLogoRect return geometry without drawing, while FreeNoteName reads the shared note lists
 * and folders.
 */
#include "whiteboard/documents/imported_pages.h"

#include "whiteboard/documents/lang_tables.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/settings_record.h"

#include "platform/numeric.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace {

QImage NewNoteBitmap(QSize Size, QColor Fill) {
    QImage out(std::max(1, Size.width()), std::max(1, Size.height()), QImage::Format_ARGB32_Premultiplied);
    out.fill(Fill);
    return out;
}

void DrawPicture(QImage& Dest, const QRect& Where, const QImage& Picture) {
    QPainter g(&Dest);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(Where, Picture);
}

} // namespace

QImage ImportedPageNote(const QImage& Picture, QSize Board) {
    const int W = std::max(1, Board.width()), H = std::max(1, Board.height());
    const int pw = std::max(1, Picture.width()), ph = std::max(1, Picture.height());
    QSize note, drawn;
    // On a 1000 by 800 board a 2000 by 1000 picture is drawn 1600 by 800, so 300 pixels fall off
    // at each side; a 1000 by 2000 picture gives a 1000 by 2000 note. A square picture takes the
    // second branch.
    if (ph < pw) {
        note = QSize(W, H);
        drawn = QSize(vx::RoundHalfEven(double(H) * pw / ph), H);
    } else {
        note = QSize(W, std::max(1, vx::RoundHalfEven(double(W) * ph / pw)));
        drawn = note;
    }
    // The picture is scaled once (smoothly) and then copied into place at one to one.
    const QImage scaled = Picture.size() == drawn
                              ? Picture
                              : Picture.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.size() == note) return scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out = NewNoteBitmap(note, QColor(0x80, 0x80, 0x80));
    DrawPicture(
        out, QRect(QPoint((note.width() - drawn.width()) / 2, (note.height() - drawn.height()) / 2), drawn),
        scaled);
    return out;
}

QImage FitPrintedPage(const QImage& Page, QSize Board, bool Picture, QRect* Content) {
    const int W = std::max(1, Board.width()), H = std::max(1, Board.height());
    const int A = std::max(1, Page.width()), B = std::max(1, Page.height());
    QSize content, bitmap;
    if (Picture || A > B) {
        content = QSize(std::max(1, vx::RoundHalfEven(double(A) * H / B)), H);
        // The bitmap is never narrower than the content, so nothing is cut off here, unlike in
        // ImportedPageNote. A 600 by 800 picture on a 1000 by 800 board starts 200 pixels from the
        // left.
        bitmap = QSize(std::max(content.width(), W), H);
    } else {
        content = QSize(W, std::max(1, vx::RoundHalfEven(double(B) * W / A)));
        bitmap = content;
    }
    QImage out = NewNoteBitmap(bitmap, Qt::white);
    const QRect where(QPoint((bitmap.width() - content.width()) / 2, 0), content);
    DrawPicture(out, where, Page);
    if (Content) *Content = where;
    return out;
}

QRect FitOnPaper(QSize Picture, QSize Paper) {
    if (Picture.isEmpty() || Paper.isEmpty()) return {};
    // The smaller ratio wins: 400 by 300 on 1000 by 600 gives min(2.5, 2) = 2, so 800 by 600 at x
    // 100. The clamps below keep rounding from passing the paper's edge.
    const double s =
        std::min(double(Paper.width()) / Picture.width(), double(Paper.height()) / Picture.height());
    const QSize size(std::min(Paper.width(), vx::RoundHalfEven(Picture.width() * s)),
                     std::min(Paper.height(), vx::RoundHalfEven(Picture.height() * s)));
    return QRect(QPoint((Paper.width() - size.width()) / 2, (Paper.height() - size.height()) / 2), size);
}

QRect PreviewLogoRect(int LogoPos, QSize Preview, QSize Logo, QSize Board) {
    const int pw = Preview.width(), ph = Preview.height();
    const int bw = std::max(1, Board.width()), bh = std::max(1, Board.height());
    const int lw = vx::RoundHalfEven(double(Logo.width()) * pw / bw);
    const int lh = vx::RoundHalfEven(double(Logo.height()) * ph / bh);
    const int mx = vx::RoundHalfEven(double(ph) * 10 / bh);
    const int my = vx::RoundHalfEven(double(pw) * 10 / bw);
    int left = 0, top = 0;
    // Positions 1 to 9 run row by row from the top left, so 6 is column 2, row 1: right side,
    // middle height. Other values leave the logo in the top left corner without a margin.
    if (LogoPos >= 1 && LogoPos <= 9) {
        const int col = (LogoPos - 1) % 3, row = (LogoPos - 1) / 3;
        left = col == 0 ? mx : col == 1 ? (pw - lw) / 2 : pw - lw - mx;
        top = row == 0 ? my : row == 1 ? (ph - lh) / 2 : ph - lh - my;
    }
    return QRect(left, top, lw, lh);
}

QString HelpImportCode(int LanguageID) {
    // The hint files follow the language files, except that traditional Mongolian has none.
    return LanguageID == 2128 ? QStringLiteral("ENU") : LanguageFileCode(LanguageID);
}

QString FreeNoteName(const std::function<QString(int)>& Candidate) {
    // The limit ends the search when Candidate keeps returning taken names. The name found is not
    // reserved, so asking again before it is used can give the same one.
    for (int i = 0; i < 100000; ++i) {
        const QString name = Candidate(i);
        if (NoteList.contains(name, Qt::CaseInsensitive) || CacheNoteList.contains(name, Qt::CaseInsensitive))
            continue;
        // No separator is inserted, so the folder strings or the name must supply it.
        if (QFileInfo::exists(WorkFolder + name) || QFileInfo::exists(CacheFolder + name)) continue;
        return name;
    }
    throw std::runtime_error("Cannot name a new note");
}
