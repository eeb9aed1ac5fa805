// The lesson download descriptor (".qwx"): a title, a media address, a lesson address and the
// lesson's file name, in the wide layout (2,040 bytes of plain UTF-16) or the byte layout
// (1,024 bytes, each field a length byte and the hexadecimal digits of its scrambled bytes).
#pragma once

#include <QByteArray>
#include <QString>

// What a descriptor names.
struct TLessonDescriptor {
    QString Title;
    QString MediaUrl;
    QString LessonUrl;
    QString LessonFileName;
};

inline constexpr int kDescriptorByteLayoutSize = 1024;
inline constexpr int kDescriptorWideLayoutSize = 2040;

// The default of the scrambling key setting ([Descriptor] "ScrambleKey" of the player's Config.ini).
inline constexpr const char* kDefaultDescriptorKey = "VantorixPlayer4";

// The fields of a descriptor's bytes; the layout is chosen by the first byte (0: wide), and a
// second byte of 0 (a wide title starting with a character below U+0100) is wide too. Missing
// bytes count as 0. Throws std::runtime_error for a byte-layout field that is not hexadecimal.
TLessonDescriptor ReadDescriptor(const QByteArray& Bytes, const QByteArray& Key = kDefaultDescriptorKey);
// Reads the descriptor file (only its layout's bytes); throws std::runtime_error when it cannot
// be read.
TLessonDescriptor ReadDescriptorFile(const QString& Path, const QByteArray& Key = kDefaultDescriptorKey);

// The two layouts, as a producer of descriptors writes them (texts cut to what a field holds).
// The byte layout starts with the title's length, so a descriptor without a title is written in
// the wide layout.
QByteArray DescriptorWideBytes(const TLessonDescriptor& D);
QByteArray DescriptorScrambledBytes(const TLessonDescriptor& D,
                                    const QByteArray& Key = kDefaultDescriptorKey);

// Half the text's length of bytes from hexadecimal digit pairs (either case; an odd last digit
// is dropped). Throws std::runtime_error on a character that is no hexadecimal digit.
QByteArray HexToBytes(const QString& Text);

// The byte layout's scrambling, ours: byte i of the output is
//   in[i] XOR key[i mod n] XOR (out[i-1] or 0xA5 for i = 0) rotated left by (i mod 7) + 1 bits,
// so every byte depends on the key and on all bytes before it. An empty key counts as the
// default. UnscrambleText(ScrambleText(x, k), k) == x.
QByteArray ScrambleText(const QByteArray& Plain, const QByteArray& Key);
QByteArray UnscrambleText(const QByteArray& Scrambled, const QByteArray& Key);

// True when the addresses are http or https addresses with a host.
bool IsDescriptorAddress(const QString& Url);

// True when the descriptor names something to download: media and lesson addresses that are
// http(s) addresses and a lesson file name that is a plain name (no folder part, not "..").
bool IsDownloadable(const TLessonDescriptor& D);
