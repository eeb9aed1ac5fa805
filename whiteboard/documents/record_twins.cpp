#include "whiteboard/documents/record_twins.h"

#include <QLocale>

#include <stdexcept>

TXmlTwin::TXmlTwin(const QString& FileName, const QString& RootName) : FFile(FileName) {
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\"").arg(FileName).toStdString());
    FWriter.setDevice(&FFile);
    FWriter.setAutoFormatting(true);
    FWriter.setAutoFormattingIndent(1);
    FWriter.writeStartDocument(QStringLiteral("1.0"));
    FWriter.writeStartElement(RootName);
}

TXmlTwin::~TXmlTwin() = default;

void TXmlTwin::Attr(const QString& Name, const QString& Value) {
    FWriter.writeAttribute(Name, Value);
}
void TXmlTwin::AttrInt(const QString& Name, int64_t Value) {
    FWriter.writeAttribute(Name, QString::number(Value));
}
void TXmlTwin::AttrFloat(const QString& Name, float Value) {
    FWriter.writeAttribute(Name, QString::number(double(Value), 'g', 7));
}
void TXmlTwin::AttrBool(const QString& Name, bool Value) {
    FWriter.writeAttribute(Name, Value ? QStringLiteral("True") : QStringLiteral("False"));
}

void TXmlTwin::BeginChild(const QString& Name) {
    FWriter.writeStartElement(Name);
}
void TXmlTwin::EndChild() {
    FWriter.writeEndElement();
}

void TXmlTwin::Finish() {
    if (FFinished) return;
    FFinished = true;
    FWriter.writeEndElement();
    FWriter.writeEndDocument();
    const bool failed = FWriter.hasError();
    FFile.close();
    if (failed || FFile.error() != QFileDevice::NoError)
        throw std::runtime_error(
            QStringLiteral("Cannot write file \"%1\"").arg(FFile.fileName()).toStdString());
}

QString UserDateSeparator() {
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    for (QChar c : format) {
        if (c.isLetterOrNumber() || c == QLatin1Char('\'') || c.isSpace()) continue;
        return QString(c);
    }
    return QStringLiteral("-");
}

QString TwinDateText(const QDate& Date) {
    const QString sep = UserDateSeparator();
    return QStringLiteral("%1%2%3%4%5")
        .arg(Date.year(), 4, 10, QLatin1Char('0'))
        .arg(sep)
        .arg(Date.month(), 2, 10, QLatin1Char('0'))
        .arg(sep)
        .arg(Date.day(), 2, 10, QLatin1Char('0'));
}
