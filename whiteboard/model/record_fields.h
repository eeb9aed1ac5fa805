// The description of a fixed-size record: one row per field (twin name, byte offset, member),
// from which the byte codec and the XML twin writer walk the record. How a field is stored
// follows from the member's type; a row says so only where the type leaves it open (the
// capacity of a short string, a double stored as an 80-bit Extended).
#pragma once

#include "whiteboard/model/event_values.h"

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <tuple>
#include <type_traits>

// One field of a record whose struct (or a base of it) is Owner.
template <class Owner, class T> struct TRecField {
    const char* Name;      // attribute name in the XML twin (points and rectangles add ".X", ...)
    int Offset;            // first byte of the field in the record
    T Owner::*Member;      // where the value lives in memory
    int Capacity = 0;      // short strings: the characters after the length byte
    bool Extended = false; // a double stored as an 80-bit x87 Extended instead of 8 bytes
    bool InTwin = true;    // the XML twin shows the field
};

// A field stored as its type says.
template <class Owner, class T>
constexpr TRecField<Owner, T> Field(const char* Name, int Offset, T Owner::*Member) {
    return {Name, Offset, Member};
}
// A field the XML twin leaves out.
template <class Owner, class T>
constexpr TRecField<Owner, T> UntwinnedField(const char* Name, int Offset, T Owner::*Member) {
    return {Name, Offset, Member, 0, false, false};
}
// A length byte followed by Capacity characters in the ANSI code page.
template <class Owner>
constexpr TRecField<Owner, QString> ShortStringField(const char* Name, int Offset, QString Owner::*Member,
                                                     int Capacity) {
    return {Name, Offset, Member, Capacity};
}
// A double stored as an 80-bit x87 Extended.
template <class Owner>
constexpr TRecField<Owner, double> ExtendedField(const char* Name, int Offset, double Owner::*Member) {
    return {Name, Offset, Member, 0, true};
}

// Bytes a field takes in the record.
template <class Owner, class T> constexpr int FieldSize(const TRecField<Owner, T>& F) {
    if constexpr (std::is_same_v<T, QString>)
        return F.Capacity + 1;
    else if constexpr (std::is_same_v<T, double>)
        return F.Extended ? 10 : 8;
    else if constexpr (std::is_same_v<T, TMyPoint> || std::is_same_v<T, QPoint> || std::is_same_v<T, TPointF>)
        return 8;
    else if constexpr (std::is_same_v<T, TMyRect>)
        return 12;
    else if constexpr (std::is_same_v<T, TRectF>)
        return 16;
    else if constexpr (std::is_same_v<T, std::array<TPointF, 4>>)
        return 32;
    else {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "no stored form for this field type");
        return sizeof(T);
    }
}

// The rows of a record, specialised once per record struct:
//     template <> struct TRecordLayout<TFreePenInfo> { static constexpr std::tuple Fields{...}; };
// The order of the rows is the order of the attributes in the XML twin.
template <class Rec> struct TRecordLayout;

// Calls Fn with each row of Rec's layout, in order.
template <class Rec, class Fn> inline void ForEachField(Fn&& F) {
    std::apply([&F](const auto&... Row) { (F(Row), ...); }, TRecordLayout<Rec>::Fields);
}

// True when every byte of the record belongs to exactly one field: no gap, no overlap,
// nothing past the end. Checked at compile time for each layout.
template <class Rec> constexpr bool FieldsTileRecord() {
    std::array<int, Rec::RecSize> owners{};
    bool inside = true;
    std::apply(
        [&](const auto&... Row) {
            (
                [&] {
                    const int end = Row.Offset + FieldSize(Row);
                    if (Row.Offset < 0 || end > Rec::RecSize) {
                        inside = false;
                        return;
                    }
                    for (int i = Row.Offset; i < end; ++i)
                        ++owners[i];
                }(),
                ...);
        },
        TRecordLayout<Rec>::Fields);
    if (!inside) return false;
    for (int n : owners)
        if (n != 1) return false;
    return true;
}
