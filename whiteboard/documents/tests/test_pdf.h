// Small PDF documents for the import tests, written by Ghostscript.
#pragma once

#include "whiteboard/documents/ghostscript.h"

#include <QProcess>
#include <QString>

// A PDF of Pages pages of 30 x 20 points, each showing its number. False when Ghostscript failed.
inline bool MakeTestPdf(const QString& Path, int Pages) {
    QProcess p;
    p.start("gs", {"-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite", "-g300x200",
                   "-sOutputFile=" + GhostscriptOutputName(Path), "-c",
                   QString("1 1 %1 { /Helvetica findfont 40 scalefont setfont 50 80 moveto 3 string cvs show "
                           "showpage } for")
                       .arg(Pages)});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
