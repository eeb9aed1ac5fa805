// The XML twins of the record files: a UTF-8 XML document with one root element and one child
// element per record, attributes in a fixed order. Nothing reads them back; they are written
// for outside tools.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>

// Writes one twin. The document is built in memory and written in one piece at the end: twins
// of long strokes have hundreds of thousands of elements, each a flat element with attributes.
class TXmlTwin {
  public:
    // Starts the document for FileName with its root element.
    TXmlTwin(const QString& FileName, const QString& RootName);
    TXmlTwin(const TXmlTwin&) = delete;
    TXmlTwin& operator=(const TXmlTwin&) = delete;

    // Attributes of the element opened last (the root, until its first child).
    void Attr(const QString& Name, const QString& Value);
    void AttrInt(const QString& Name, int64_t Value);
    void AttrFloat(const QString& Name, float Value);
    void AttrBool(const QString& Name, bool Value);

    void BeginChild(const QString& Name);
    void EndChild();

    // Ends the document and writes the file (replacing it). Throws std::runtime_error when the
    // file cannot be written.
    void Finish();

  private:
    void RawAttr(const QString& Name, const QByteArray& Value);
    QString FFileName;
    QByteArray FRoot;
    QByteArray FBytes;
    bool FRootOpen = true; // the root's start tag is still open (no child yet)
    bool FInChild = false;
    bool FFinished = false;
};

// "makedate": year, month and day with four, two and two digits, joined by the user's date
// separator.
QString TwinDateText(const QDate& Date);
// The separator of the user's short date format ("-" when it has none).
QString UserDateSeparator();
