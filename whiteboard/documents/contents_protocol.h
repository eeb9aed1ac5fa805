// The contents server's packets: 515 bytes each way (command byte, little-endian 32-bit value,
// 255 UTF-16LE code units of text), cut from a receive buffer however the bytes arrive.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace contents {

inline constexpr int kPacketSize = 515;
inline constexpr int kTextUnits = 255;
inline constexpr int kMaxTextChars = 254;

// Packet kinds, client to server.
inline constexpr uint8_t cmdLogin = 3;
inline constexpr uint8_t cmdWelcomeReceived = 6;
inline constexpr uint8_t cmdTransferRequest = 8;
inline constexpr uint8_t cmdFileHeader = 10;
// Packet kinds, server to client.
inline constexpr uint8_t cmdWelcome = 4;
inline constexpr uint8_t cmdRefused = 5;
inline constexpr uint8_t cmdClearSubjects = 6;
inline constexpr uint8_t cmdSubject = 7;
inline constexpr uint8_t cmdSendFile = 8;
inline constexpr uint8_t cmdTransferDone = 11;

// One packet as it is read: its kind, value and text (up to the first NUL).
struct TContentsPacket {
    uint8_t Command = 0;
    int32_t Value = 0;
    QString Text;
};

// The 515 bytes of a packet: all zero, then the command, the value and the text cut to 254
// characters with a NUL after it.
QByteArray EncodePacket(uint8_t Command, int32_t Value, const QString& Text);
// Reads a packet from Bytes (at least 515 bytes; only the first 515 count).
TContentsPacket DecodePacket(const char* Bytes);

// Collects received bytes and hands out whole packets in order.
class TPacketBuffer {
  public:
    void Append(const char* Data, qsizetype Size) { FBytes.append(Data, Size); }
    // The next whole packet, or none while fewer than 515 bytes are waiting.
    std::optional<TContentsPacket> Next();
    qsizetype Pending() const { return FBytes.size() - FRead; }

  private:
    QByteArray FBytes;
    qsizetype FRead = 0;
};

// The text of the login packet: the ID, ";" and the password.
QString LoginText(const QString& ID, const QString& Password);
// The text of the transfer request: the file name without folder, the subject ID, the title
// and the description (the title again when the description is empty), joined by ";".
QString TransferRequestText(const QString& FilePath, const QString& SubjectID, const QString& Title,
                            const QString& Description);
// A subject packet's text cut at the first ";" into ID and name; false (nothing set) for a
// text without ";" or with an empty ID.
bool SplitSubject(const QString& Text, QString& ID, QString& Name);
// The 4-byte big-endian byte count written before the file's bytes.
QByteArray StreamCount(uint32_t Count);

} // namespace contents
