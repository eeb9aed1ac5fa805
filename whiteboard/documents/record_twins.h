// The XML twins of the record files: a UTF-8 XML document with one root element and one child
// element per record, attributes in a fixed order. Nothing reads them back; they are written
// for outside tools.
#pragma once

#include "whiteboard/model/record_layouts.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <type_traits>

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

    // One record as a child element: the fields its layout shows in the twin, in layout order.
    // Points and rectangles give one attribute per part ("oP.X", "BoundRF.Width"), short
    // strings the value as the record keeps it.
    template <class Rec> void Record(const QString& Child, const Rec& r) {
        BeginChild(Child);
        ForEachField<Rec>([&](const auto& F) {
            if (F.InTwin) FieldAttr(F, r.*F.Member);
        });
        EndChild();
    }

    // Ends the document and writes the file (replacing it). Throws std::runtime_error when the
    // file cannot be written.
    void Finish();

  private:
    void RawAttr(const QString& Name, const QByteArray& Value);
    // Name and Part (may be empty) joined, then the value: field names are plain ASCII.
    void FieldRaw(const char* Name, const char* Part, const QByteArray& Value);
    void FieldInt(const char* Name, const char* Part, int64_t Value);
    template <class Owner, class T> void FieldAttr(const TRecField<Owner, T>& F, const T& v) {
        const char* Name = F.Name;
        if constexpr (std::is_same_v<T, bool>)
            FieldRaw(Name, "", v ? QByteArrayLiteral("True") : QByteArrayLiteral("False"));
        else if constexpr (std::is_same_v<T, float>)
            FieldRaw(Name, "", QByteArray::number(double(v), 'g', 7));
        else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
            FieldInt(Name, "", int64_t(v));
        else if constexpr (std::is_same_v<T, TMyPoint>) {
            FieldInt(Name, ".X", v.X);
            FieldInt(Name, ".Y", v.Y);
        } else if constexpr (std::is_same_v<T, TMyRect>) {
            FieldInt(Name, ".X", v.X);
            FieldInt(Name, ".Y", v.Y);
            FieldInt(Name, ".Width", v.Width);
            FieldInt(Name, ".Height", v.Height);
        } else if constexpr (std::is_same_v<T, QString>)
            Attr(QLatin1String(Name), CutShortString(v, F.Capacity));
        else
            static_assert(!sizeof(T), "no twin form for this field type");
    }

    QString FFileName;
    QByteArray FRoot;
    QByteArray FBytes;
    QString FChildName; // the last child element's name, and its bytes
    QByteArray FChildBytes;
    bool FRootOpen = true; // the root's start tag is still open (no child yet)
    bool FInChild = false;
    bool FFinished = false;
};

// "makedate": year, month and day with four, two and two digits, joined by the user's date
// separator.
QString TwinDateText(const QDate& Date);
// The separator of the user's short date format ("-" when it has none).
QString UserDateSeparator();
