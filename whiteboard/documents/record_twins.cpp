/*
 * Builds an XML document in one byte buffer and writes it to disk only in Finish. The constructor
 * leaves the root's start tag open for attributes; the first BeginChild closes it, and from then
 * on attributes belong to the child that is open. Calls therefore have to come in document order,
 * with EndChild before the next BeginChild. Text values pass through Escaped, while numbers and
 * truth values are added as they are.
 */
#include "whiteboard/documents/record_twins.h"

#include <QLocale>
#include <QSaveFile>

#include <charconv>
#include <stdexcept>

namespace {

// Text as attribute content: UTF-8 with the markup characters escaped; characters XML 1.0
// cannot hold become spaces.
QByteArray Escaped(const QString& Text) {
    QByteArray out;
    const QByteArray utf8 = Text.toUtf8();
    out.reserve(utf8.size());
    // Going byte by byte is enough: in UTF-8 the bytes of a longer character are all 0x80 or above
    // and match none of the cases.
    for (char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        // Tab and line ends are written as character references because an XML parser turns the
        // bare characters in an attribute into spaces.
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // would turn into spaces.
            out += (uint8_t(c) < 0x20) ? ' ' : c;
            break;
        }
    }
    return out;
}

} // namespace

TXmlTwin::TXmlTwin(const QString& FileName, const QString& RootName)
    : FFileName(FileName), FRoot(Escaped(RootName)) {
    FBytes.reserve(4096);
    FBytes += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
    FBytes += FRoot;
}

// Value goes in unchanged, so text must have been escaped by the caller.
void TXmlTwin::RawAttr(const QString& Name, const QByteArray& Value) {
    FBytes += ' ';
    FBytes += Name.toLatin1();
    FBytes += "=\"";
    FBytes += Value;
    FBytes += '"';
}

void TXmlTwin::FieldRaw(const char* Name, const char* Part, const QByteArray& Value) {
    FBytes += ' ';
    FBytes += Name;
    FBytes += Part;
    FBytes += "=\"";
    FBytes += Value;
    FBytes += '"';
}

void TXmlTwin::FieldInt(const char* Name, const char* Part, int64_t Value) {
    // Digits straight into the document: twins of long strokes have millions of numbers.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, Value).ptr;
    FBytes += ' ';
    FBytes += Name;
    FBytes += Part;
    FBytes += "=\"";
    FBytes.append(digits, qsizetype(end - digits));
    FBytes += '"';
}

void TXmlTwin::Attr(const QString& Name, const QString& Value) {
    RawAttr(Name, Escaped(Value));
}
void TXmlTwin::AttrInt(const QString& Name, int64_t Value) {
    RawAttr(Name, QByteArray::number(qlonglong(Value)));
}
void TXmlTwin::AttrFloat(const QString& Name, float Value) {
    // Seven significant digits hide the tail of the widened float: 0.1f gives 0.1.
    RawAttr(Name, QByteArray::number(double(Value), 'g', 7));
}
void TXmlTwin::AttrBool(const QString& Name, bool Value) {
    RawAttr(Name, Value ? QByteArrayLiteral("True") : QByteArrayLiteral("False"));
}

void TXmlTwin::BeginChild(const QString& Name) {
    if (FRootOpen) {
        FBytes += ">\n";
        FRootOpen = false;
    }
    // Records of one kind follow each other, so the name is converted only when it changes.
    if (Name != FChildName) {
        FChildName = Name;
        FChildBytes = Name.toLatin1();
    }
    FBytes += " <";
    FBytes += FChildBytes;
    FInChild = true;
}

// Does nothing without an open child, which lets Finish call it in any state.
void TXmlTwin::EndChild() {
    if (!FInChild) return;
    FBytes += "/>\n";
    FInChild = false;
}

void TXmlTwin::Finish() {
    if (FFinished) return;
    FFinished = true;
    EndChild();
    // A root without children still has its start tag open and is closed as an empty element.
    if (FRootOpen)
        FBytes += "/>\n";
    else
        FBytes += "</" + FRoot + ">\n";
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failure before
    // that leaves an existing file as it was.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(FBytes) != FBytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write file \"%1\"").arg(FFileName).toStdString());
}

QString UserDateSeparator() {
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // The first character that is no letter, digit, quote or space is taken: "dd.MM.yyyy" gives
    // ".", while "d MMM yyyy" falls through to "-".
    for (QChar c : format) {
        if (c.isLetterOrNumber() || c == QLatin1Char('\'') || c.isSpace()) continue;
        return QString(c);
    }
    return QStringLiteral("-");
}

// The order is year, month, day whatever the user's format: 5 March 2024 with "." becomes
// 2024.03.05.
QString TwinDateText(const QDate& Date) {
    const QString sep = UserDateSeparator();
    return QStringLiteral("%1%2%3%4%5")
        .arg(Date.year(), 4, 10, QLatin1Char('0'))
        .arg(sep)
        .arg(Date.month(), 2, 10, QLatin1Char('0'))
        .arg(sep)
        .arg(Date.day(), 2, 10, QLatin1Char('0'));
}
