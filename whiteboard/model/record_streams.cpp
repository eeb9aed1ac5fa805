#include "whiteboard/model/record_streams.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// The streams count and address records with signed 32-bit numbers, as the files' users do.
constexpr int64_t kMaxStreamSize = std::numeric_limits<int32_t>::max();

int32_t ClampToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), kMaxStreamSize));
}
} // namespace

TRecordStream::TRecordStream(int recSize) : FRecSize(recSize) {}

TRecordStream::~TRecordStream() = default;

QByteArray TRecordStream::Bytes() const {
    return QByteArray(reinterpret_cast<const char*>(FData.data()), static_cast<qsizetype>(FData.size()));
}

int32_t TRecordStream::RecCount() const {
    return ClampToInt32(Size() / FRecSize);
}

int32_t TRecordStream::CurrRec() const {
    return ClampToInt32(FPosition / FRecSize + 1);
}

void TRecordStream::SetCurrRec(int32_t RecNo) {
    if (RecNo <= 0) return;
    const int64_t pos = static_cast<int64_t>(RecNo - 1) * FRecSize;
    // A record the 32-bit stream cannot address is not a place to go to.
    if (pos > kMaxStreamSize) return;
    FPosition = pos;
}

int32_t TRecordStream::GetPosition() const {
    return ClampToInt32(FPosition);
}

void TRecordStream::EventClear() {
    EventID = 0;
    GroupID = 0;
    BackUpEventID = 0;
    FData.clear();
    FData.shrink_to_fit();
    FPosition = 0;
}

void TRecordStream::SeekLast() {
    // The start of the last whole record: a trailing partial record is never read as one.
    const int64_t count = Size() / FRecSize;
    FPosition = count > 0 ? (count - 1) * FRecSize : 0;
}

void TRecordStream::SeekNext() {
    // A stream without a whole record has nowhere to go: the position stays at 0.
    const int32_t count = RecCount();
    if (count > 0 && (FPosition + FRecSize) / FRecSize != count) FPosition += FRecSize;
}

void TRecordStream::SeekPrev() {
    if (FPosition >= FRecSize) FPosition -= FRecSize;
}

void TRecordStream::PeekBlock(uint8_t* block) const {
    if (FPosition >= Size()) return;
    const int64_t avail = std::min<int64_t>(FRecSize, Size() - FPosition);
    std::memcpy(block, FData.data() + FPosition, static_cast<size_t>(avail));
}

void TRecordStream::WriteBlock(const uint8_t* block) {
    const int64_t end = FPosition + FRecSize;
    if (end > Size()) FData.resize(static_cast<size_t>(end), 0); // a gap reads as zeros, not leftovers
    std::memcpy(FData.data() + FPosition, block, static_cast<size_t>(FRecSize));
    FPosition = end;
}

void TRecordStream::AppendBlock(const uint8_t* block) {
    FData.insert(FData.end(), block, block + FRecSize);
    FPosition = Size();
}

void TRecordStream::SaveRecToFile(const QString& FileName) const {
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw ERecordFileError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
    const char* data = reinterpret_cast<const char*>(FData.data());
    int64_t done = 0;
    while (done < Size()) {
        const qint64 n = file.write(data + done, Size() - done);
        if (n <= 0) break;
        done += n;
    }
    if (done != Size() || !file.commit())
        throw ERecordFileError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, file.errorString()));
}

namespace {

// Opens a record file for reading and returns its size; throws when it is no readable file or
// too large for a record stream.
qint64 OpenRecordFile(QFile& file, const QString& FileName) {
    if (QFileInfo(FileName).isDir())
        throw ERecordFileError(QStringLiteral("Cannot open file \"%1\". It is a folder.").arg(FileName));
    file.setFileName(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ERecordFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    const qint64 size = file.size();
    if (size > kMaxStreamSize)
        throw ERecordFileError(QStringLiteral("File \"%1\" is too large for a record stream.").arg(FileName));
    return size;
}

// Reads exactly Bytes bytes of the open file into To; throws when the file ends or fails first.
void ReadExactly(QFile& file, const QString& FileName, uint8_t* To, qint64 Bytes) {
    qint64 done = 0;
    while (done < Bytes) {
        const qint64 n = file.read(reinterpret_cast<char*>(To) + done, Bytes - done);
        if (n <= 0) break;
        done += n;
    }
    if (done != Bytes)
        throw ERecordFileError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, file.errorString()));
}

} // namespace

void TRecordStream::ReadFileRecords(const QString& FileName, int RecSize, const TRecordPieceFn& Piece) {
    QFile file;
    const qint64 size = OpenRecordFile(file, FileName);
    if (RecSize <= 0) return;
    const qint64 records = size / RecSize;
    // Pieces of a few thousand records: small enough to stay in the processor's cache.
    constexpr qint64 kPieceRecords = 2048;
    // The records are decoded where the system keeps the file, when it lets the file be mapped:
    // copying a large file into a buffer first took about a fifth of the time of reading it.
    // The files are the program's own working copies, which nothing shortens while they are read.
    uchar* mapped = records > 0 ? file.map(0, records * RecSize) : nullptr;
    std::vector<uint8_t> piece(mapped ? 0 : size_t(std::min(records, kPieceRecords) * RecSize));
    for (qint64 at = 0; at < records;) {
        const qint64 count = std::min(records - at, kPieceRecords);
        if (mapped) {
            Piece(mapped + at * RecSize, int32_t(count));
        } else {
            ReadExactly(file, FileName, piece.data(), count * RecSize);
            Piece(piece.data(), int32_t(count));
        }
        at += count;
    }
    if (mapped) file.unmap(mapped); // (closing the file would unmap it too, after a throw)
}

void TRecordStream::LoadBytesFromFile(const QString& FileName) {
    QFile file;
    const qint64 size = OpenRecordFile(file, FileName);
    std::vector<uint8_t> data(static_cast<size_t>(size));
    ReadExactly(file, FileName, data.data(), size);
    FData.swap(data);
    FPosition = 0;
}

void TRecordStream::ReplaceBytes(const QByteArray& bytes) {
    if (bytes.size() > kMaxStreamSize) throw ERecordFileError(QStringLiteral("Record data too large."));
    FData.assign(reinterpret_cast<const uint8_t*>(bytes.constData()),
                 reinterpret_cast<const uint8_t*>(bytes.constData()) + bytes.size());
    FPosition = 0;
}
