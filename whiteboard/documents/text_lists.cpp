/*
 * Turns string lists into the bytes of the board's list files and back. Writing encodes the lines
 * and swaps the finished file in; reading loads the whole file, picks the decoding from its first
 * bytes and splits the text into lines. The note list takes the same reading path and is then held
 * to kMaxNotes, while names and duplicates are checked separately by NoteListFault(), which a
 * caller of ReadNoteList() has to ask for itself.
 */
#include "whiteboard/documents/text_lists.h"

#include "platform/codepage.h"
#include "platform/zipfile.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <stdexcept>

QByteArray TextListBytes(const QStringList& Lines) {
    QByteArray out;
    for (const QString& line : Lines) {
        out += vx::UnicodeToAnsi(line);
        out += "\r\n";
    }
    return out;
}

QString NoteListFault(const QStringList& Notes) {
    QSet<QString> seen;
    seen.reserve(Notes.size());
    for (const QString& n : Notes) {
        if (!vx::IsPlainEntryName(n)) return QStringLiteral("Invalid note name \"%1\"").arg(n);
        // Lower case is the key, so "A.png" after "a.PNG" counts as a repeat; the message keeps
        // the spelling of the list.
        const QString key = n.toLower();
        if (seen.contains(key))
            return QStringLiteral("The note list names the note picture \"%1\" more than once").arg(n);
        seen.insert(key);
    }
    if (Notes.size() > kMaxNotes)
        return QStringLiteral("The note list names %1 notes; at most %2 can be opened")
            .arg(Notes.size())
            .arg(kMaxNotes);
    return {};
}

QStringList ReadNoteList(const QString& FileName) {
    QStringList notes = ReadTextList(FileName);
    if (notes.size() > kMaxNotes)
        throw std::runtime_error(QStringLiteral("The note list names %1 notes; at most %2 can be opened")
                                     .arg(notes.size())
                                     .arg(kMaxNotes)
                                     .toStdString());
    return notes;
}

bool WriteTextList(const QString& FileName, const QStringList& Lines) {
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = TextListBytes(Lines);
    // A short write gives the new file up, so a list already there stays as it was.
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

QStringList TextListFromBytes(const QByteArray& Bytes) {
    QString text;
    if (Bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(Bytes.mid(3));
    } else if (Bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        text = d.decode(Bytes.mid(2));
    } else if (Bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        text = d.decode(Bytes.mid(2));
    } else {
        text = vx::AnsiToUnicode(Bytes);
    }
    // An empty line in the middle is kept: "a\r\n\r\nb" gives "a", "" and "b".
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << line;
            line.clear();
            // The LF of a CR LF pair is skipped here, or it would end a second, empty line.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        } else {
            line.append(c);
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

QStringList ReadTextList(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\"").arg(FileName).toStdString());
    return TextListFromBytes(f.readAll());
}
