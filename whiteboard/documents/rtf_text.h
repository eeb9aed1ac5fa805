// A small reader of rich text (RTF) that keeps only the text: paragraphs, line breaks, tabs,
// Unicode characters and code-page characters; fonts, colours, pictures and other
// destinations are skipped. For the import hint's help files.
#pragma once

#include <QByteArray>
#include <QString>

// The plain text of an RTF document; text outside any group or after a broken group is kept as
// far as it reads. Lines end in "\n".
QString RtfToPlainText(const QByteArray& Rtf);
