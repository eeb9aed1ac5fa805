// Page pictures of imported and printed documents: how a page becomes a note bitmap, how a note
// is fitted onto paper and where the preview puts the logo, the names of imported notes and the
// language code of the import hint.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

// A converted PDF page as a note for a board of Board size: as wide as the board; a landscape
// picture as high as the board, drawn at the board's height and centred (its sides cut off
// equally when it is wider than the board's proportions); otherwise the note is as high as the
// picture's proportions ask and the picture fills it. Grey behind the picture.
QImage ImportedPageNote(const QImage& Picture, QSize Board);

// A page printed on the virtual printer, fitted for a board of Board size (the content's
// rectangle in Content when given): a printed picture or a landscape page at the board's height,
// at least as wide as the board, centred; a portrait page at the board's width. White behind.
QImage FitPrintedPage(const QImage& Page, QSize Board, bool Picture, QRect* Content = nullptr);

// Where a picture is printed on Paper: as large as fits inside both sides, centred.
QRect FitOnPaper(QSize Picture, QSize Paper);

// Where the note look preview of Preview size draws a logo of Logo size (Board: the board's
// size) for the logo position 0..9.
QRect PreviewLogoRect(int LogoPos, QSize Preview, QSize Logo, QSize Board);

// The language code of the hint file "HelpImport_<code>.rtf" for a language identifier.
QString HelpImportCode(int LanguageID);

// The first name Candidate(0), Candidate(1), ... that no note uses and no file of the work or
// cache folder has. Throws std::runtime_error when none of many is free.
QString FreeNoteName(const std::function<QString(int)>& Candidate);
