// In-memory streams of fixed-size records, one class per record file type: the archive
// writer appends records and saves the stream to a file; the loader loads a file and
// walks it record by record.
#pragma once

#include "whiteboard/model/record_layouts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

// A record file could not be created, written, opened or read.
class ERecordFileError : public std::runtime_error {
  public:
    explicit ERecordFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The byte stream under every record stream: the bytes, the position and the record size.
// The position is a byte offset; it may stand past the end (reads there give zeros).
class TRecordStream {
  public:
    explicit TRecordStream(int recSize);
    virtual ~TRecordStream();
    TRecordStream(const TRecordStream&) = delete;
    TRecordStream& operator=(const TRecordStream&) = delete;

    int RecSize() const { return FRecSize; }
    int64_t Size() const { return static_cast<int64_t>(FData.size()); }
    const uint8_t* Memory() const { return FData.data(); }
    QByteArray Bytes() const;

    // Number of whole records; a trailing partial record is not counted.
    int32_t RecCount() const;
    // 1-based number of the record at the position.
    int32_t CurrRec() const;
    // Moves to the start of record RecNo without reading it; RecNo <= 0 is ignored.
    void SetCurrRec(int32_t RecNo);
    int32_t GetPosition() const;

    // EventID, GroupID and BackUpEventID := 0 and the stream is emptied.
    void EventClear();

    // Reads the file's whole records of RecSize bytes piece by piece, handing each piece (its
    // bytes and how many records it holds) to Piece; a trailing partial record is left out. The
    // file is never copied into memory whole. Throws ERecordFileError as loading the file would.
    using TRecordPieceFn = std::function<void(const uint8_t* Records, int32_t Count)>;
    static void ReadFileRecords(const QString& FileName, int RecSize, const TRecordPieceFn& Piece);

    // Writes the whole stream to the file, replacing it only once every byte is written.
    void SaveRecToFile(const QString& FileName) const;

    // Carried for the users of the stream.
    int32_t GroupID = 0;
    QStringList DeletedList;

  protected:
    void SeekFirst() { FPosition = 0; }
    void SeekLast();
    void SeekNext();
    void SeekPrev();
    // Copies up to RecSize bytes at the position into block (already zeroed); the position stays.
    void PeekBlock(uint8_t* block) const;
    // Writes RecSize bytes at the position (a gap before it is zero-filled); the position ends after them.
    void WriteBlock(const uint8_t* block);
    // Writes RecSize bytes at the end; the position ends after them.
    void AppendBlock(const uint8_t* block);
    // Replaces the content; on failure the stream is unchanged and ERecordFileError is thrown.
    void LoadBytesFromFile(const QString& FileName);
    void ReplaceBytes(const QByteArray& bytes);

  private:
    const int FRecSize;
    std::vector<uint8_t> FData;
    int64_t FPosition = 0;
    int32_t BackUpEventID = 0;
    int32_t EventID = 0;
};

// A record stream specialised to one record type; Derived names the current-record field.
template <class Derived, class Rec> class TRecordStorage : public TRecordStream {
  public:
    using Record = Rec;
    static constexpr int N = Rec::RecSize;

    TRecordStorage() : TRecordStream(N) {}

    // Appends a copy of the record; the current-record field is not changed.
    void SaveRec(const Rec& rec) {
        uint8_t block[N];
        EncodeRec(rec, block);
        AppendBlock(block);
    }
    // Replaces the content with the file's bytes and reads the first record.
    void LoadRecFromFile(const QString& FileName) {
        LoadBytesFromFile(FileName);
        GoFirst();
    }
    // The same for bytes already in memory (an archive entry).
    void LoadRecFromBytes(const QByteArray& bytes) {
        ReplaceBytes(bytes);
        GoFirst();
    }

    void GoFirst() {
        SeekFirst();
        ReadRec();
    }
    void GoLast() {
        SeekLast();
        ReadRec();
    }
    // On the last record the position stays and the record is read again.
    void GoNext() {
        try {
            SeekNext();
            ReadRec();
        } catch (...) {
        }
    }
    // On the first record the position stays.
    void GoPrev() {
        try {
            SeekPrev();
            ReadRec();
        } catch (...) {
        }
    }
    // Writes the current-record field over the record at the position.
    void WriteRec() {
        uint8_t block[N];
        EncodeRec(Current(), block);
        WriteBlock(block);
    }

  private:
    Rec& Current() { return static_cast<Derived*>(this)->CurrentRecord(); }
    // Zero-fills, then decodes whatever part of a record lies at the position.
    void ReadRec() {
        uint8_t block[N] = {};
        PeekBlock(block);
        DecodeRec(block, Current());
    }
};

class TEMStorage final : public TRecordStorage<TEMStorage, TEMInfo> {
  public:
    TEMInfo EMInfo;
    TEMInfo& CurrentRecord() { return EMInfo; }
};

class TEMStorage432 final : public TRecordStorage<TEMStorage432, TEMInfo432> {
  public:
    TEMInfo432 EMInfo;
    TEMInfo432& CurrentRecord() { return EMInfo; }
};

class TEDStorage final : public TRecordStorage<TEDStorage, TEDInfo> {
  public:
    TEDInfo EDInfo;
    TEDInfo& CurrentRecord() { return EDInfo; }
};

class TFreePenStorage final : public TRecordStorage<TFreePenStorage, TFreePenInfo> {
  public:
    TFreePenInfo FreePenInfo;
    TFreePenInfo& CurrentRecord() { return FreePenInfo; }
};

class TModifyEventStorage final : public TRecordStorage<TModifyEventStorage, TModifyEventInfo> {
  public:
    TModifyEventInfo ModifyEventInfo;
    TModifyEventInfo& CurrentRecord() { return ModifyEventInfo; }
};

class TErasePointsStorage final : public TRecordStorage<TErasePointsStorage, TErasePointsInfo> {
  public:
    TErasePointsInfo ErasePointsInfo;
    TErasePointsInfo& CurrentRecord() { return ErasePointsInfo; }
};

class TEDSubStorage final : public TRecordStorage<TEDSubStorage, TEDSubInfo> {
  public:
    TEDSubInfo EDSubInfo;
    TEDSubInfo& CurrentRecord() { return EDSubInfo; }
};

class TDrawStorage final : public TRecordStorage<TDrawStorage, TDrawInfo> {
  public:
    TDrawInfo DrawInfo;
    TDrawInfo& CurrentRecord() { return DrawInfo; }
};

class TPtsStorage final : public TRecordStorage<TPtsStorage, TPtsInfo> {
  public:
    TPtsInfo PtsInfo;
    TPtsInfo& CurrentRecord() { return PtsInfo; }
};

class TDrawStorage411710 final : public TRecordStorage<TDrawStorage411710, TDrawInfo411710> {
  public:
    TDrawInfo411710 DrawInfo;
    TDrawInfo411710& CurrentRecord() { return DrawInfo; }
};

class TRecHeaderStorage final : public TRecordStorage<TRecHeaderStorage, TRecHeaderInfo> {
  public:
    TRecHeaderInfo RecHeaderInfo;
    TRecHeaderInfo& CurrentRecord() { return RecHeaderInfo; }
};

class TRecDetailStorage final : public TRecordStorage<TRecDetailStorage, TRecDetailInfo> {
  public:
    TRecDetailInfo RecDetailInfo;
    TRecDetailInfo& CurrentRecord() { return RecDetailInfo; }
};

class TRecDetailStorage411710 final : public TRecordStorage<TRecDetailStorage411710, TRecDetailInfo411710> {
  public:
    TRecDetailInfo411710 RecDetailInfo;
    TRecDetailInfo411710& CurrentRecord() { return RecDetailInfo; }
};

class TRecPtsStorage final : public TRecordStorage<TRecPtsStorage, TRecPtsInfo> {
  public:
    TRecPtsInfo RecPtsInfo;
    TRecPtsInfo& CurrentRecord() { return RecPtsInfo; }
};
