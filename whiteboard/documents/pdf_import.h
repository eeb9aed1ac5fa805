// One PDF import: the document's pages converted by Ghostscript into 300 dpi bitmaps inside a
// scratch folder of the import's own, which goes (with the pages) when the object goes.
#pragma once

#include "whiteboard/documents/scratch_folder.h"

#include "platform/winmsg/messages.h"

#include <QString>
#include <QStringList>

class TPdfConversion {
  public:
    // Makes the scratch folder and gives the document a plain name inside it, so that no
    // character of the user's file name reaches Ghostscript's command line or PostScript.
    // Throws std::runtime_error when the folder cannot be made.
    explicit TPdfConversion(const QString& Document);

    // The page count; -1 when it cannot be read.
    int PageCount() const;

    // Converts pages First..Last into 001.bmp, 002.bmp, ... of the scratch folder; Progress gets
    // WM_STEP_PROGRESS with the document's page number for each page. The page files in order;
    // empty when Ghostscript failed or left a page out. Once the progress of the page after it
    // has come, the caller may delete a page file: it still counts as converted. ExitCode:
    // Ghostscript's exit code.
    // Throws what the converter runner throws (a broken progress line, no Ghostscript).
    QStringList Convert(int First, int Last, const vx::msg::TWindowMessageHandler& Progress,
                        int* ExitCode = nullptr);

    const QString& Folder() const { return FFolder.Path(); }

  private:
    TScratchFolder FFolder;
    QString FLinked;
};
