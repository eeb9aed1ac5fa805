// Note export: a note picture written as BMP, JPEG or PNG, and note pictures written as one PDF
// document (one page per picture, merged by Ghostscript).
#pragma once

#include <QString>
#include <QStringList>

// Writes the picture Picture under FileName in the format its extension names (".bmp", ".jpg",
// ".png", any case). False for any other extension (nothing is written) or a failure.
bool SaveNotePicture(const QString& Picture, const QString& FileName);

// Writes Pictures as the pages of one PDF FileName. The one-page files are made in a scratch
// folder, merged once Ghostscript has finished, then deleted. Throws std::runtime_error when a
// page cannot be written or the merge fails (an existing FileName then stays as it was).
void ExportPicturesToPdf(const QStringList& Pictures, const QString& FileName);
