/*
 * Maps paper kinds to file names and fits pictures to the board, without any state. The prefix
 * given to a new note's name is what later decides whether it may be expanded, so both functions
 * must agree on it.
 */
#include "whiteboard/documents/note_papers.h"

#include "platform/numeric.h"

QString PaperFileOfKind(int Kind, int LanguageId) {
    switch (Kind) {
    case pkBlackboard:
        return QStringLiteral("BlackBoard.gif");
    case pkMusic:
        return QStringLiteral("MusicNote.gif");
    case pkEnglish:
        return QStringLiteral("EnglishNote.gif");
    case pkManuscript:
        return LanguageId == 1041 ? QStringLiteral("ManuScript_j.gif") : QStringLiteral("ManuScript_k.gif");
    case pkGraph:
        return QStringLiteral("GraphNote.gif");
    default:
        return {};
    }
}

QString NewNoteFileName(int Kind, const QString& TimeStamp) {
    if (Kind == pkPlain) return QStringLiteral("w_") + TimeStamp + QStringLiteral(".bmp");
    if (Kind == pkBlackboard) return QStringLiteral("d_") + TimeStamp + QStringLiteral(".bmp");
    return TimeStamp + QStringLiteral(".bmp");
}

bool NoteAllowsExpansion(const QString& NoteName) {
    // Only a lower-case letter counts, and an empty name gives false.
    return NoteName.startsWith(QLatin1Char('w')) || NoteName.startsWith(QLatin1Char('d'));
}

QSize FitPictureToBoard(QSize Picture, QSize Board) {
    const int w = Picture.width(), h = Picture.height();
    const int W = Board.width(), H = Board.height();
    if (w <= 0 || h <= 0) return Picture;
    if (w <= W && h <= H) return Picture;
    // Only the height is too large: 500x1600 on a 1000x800 board becomes 250x800.
    if (w <= W) return QSize(vx::RoundHalfEven(double(w) * H / h), H);
    int nw = W, nh = vx::RoundHalfEven(double(h) * W / w);
    // Fitting the width may still leave the picture too tall: 2000x1700 on 1000x800 first gives
    // 1000x850, then 941x800.
    if (h > H && nh > H) {
        nh = H;
        nw = vx::RoundHalfEven(double(w) * H / h);
    }
    return QSize(nw, nh);
}
