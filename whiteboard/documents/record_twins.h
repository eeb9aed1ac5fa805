// The XML twins of the record files: a UTF-8 XML document with one root element and one child
// element per record, attributes in a fixed order. Nothing reads them back; they are written
// for outside tools.
#pragma once

#include <QDate>
#include <QFile>
#include <QString>
#include <QXmlStreamWriter>

#include <cstdint>
#include <memory>

class TXmlTwin {
  public:
    // Opens FileName for writing (replacing it) and starts the document with its root element.
    // Throws std::runtime_error when the file cannot be created.
    TXmlTwin(const QString& FileName, const QString& RootName);
    ~TXmlTwin();
    TXmlTwin(const TXmlTwin&) = delete;
    TXmlTwin& operator=(const TXmlTwin&) = delete;

    // Attributes of the element opened last (the root right after construction).
    void Attr(const QString& Name, const QString& Value);
    void AttrInt(const QString& Name, int64_t Value);
    void AttrFloat(const QString& Name, float Value);
    void AttrBool(const QString& Name, bool Value);

    void BeginChild(const QString& Name);
    void EndChild();

    // Ends the document and closes the file. Throws std::runtime_error on a write error.
    void Finish();

  private:
    QFile FFile;
    QXmlStreamWriter FWriter;
    bool FFinished = false;
};

// "makedate": year, month and day with four, two and two digits, joined by the user's date
// separator.
QString TwinDateText(const QDate& Date);
// The separator of the user's short date format ("-" when it has none).
QString UserDateSeparator();
