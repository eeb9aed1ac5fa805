// The Ghostscript command lines of the document import and the note export: page count, pages
// to 300 dpi bitmaps and merging one-page PDF files, built as argument lists for `gs`.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The Ghostscript console program (looked up in the program search path).
QString GhostscriptProgram();

// Text as a PostScript string literal "( ... )": the bytes of its local file name encoding, with
// "\", "(" and ")" escaped and every byte outside printable ASCII written as an octal escape, so
// no name can end the string or inject code.
QString PostScriptString(const QString& Text);

// An output file name for -sOutputFile: every "%" doubled, so that Ghostscript takes none of them
// for a page-number format.
QString GhostscriptOutputName(const QString& FileName);

// Every path given to these is absolute (it starts with "/", so Ghostscript never takes it for
// an option).

// Arguments that print the page count of Pdf (read permission for that file only).
QStringList PdfPageCountArgs(const QString& Pdf);

// Arguments that write pages First..Last of Pdf as 24-bit 300 dpi bitmaps 001.bmp, 002.bmp, ...
// into Folder (read permission for Pdf only).
QStringList PdfToBitmapArgs(const QString& Pdf, int First, int Last, const QString& Folder);

// Arguments that merge the PDF files Inputs, in order, into Output.
QStringList PdfMergeArgs(const QString& Output, const QStringList& Inputs);

// The page count of Pdf, or -1 when Ghostscript is missing, fails or prints no positive count.
int GhostscriptPageCount(const QString& Pdf);

// Runs Ghostscript with Args until it ends (its output is read and dropped). Its exit code; -1
// when it could not be started.
int RunGhostscript(const QStringList& Args);
