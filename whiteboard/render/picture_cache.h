// Decoded picture files kept between redraws: a note picture, an inserted picture or the logo
// is read from disk once and decoded again only when its file changes.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

class TPictureCache {
  public:
    // ByteBudget: the decoded pixels kept at most; the least recently used pictures go first.
    explicit TPictureCache(int64_t ByteBudget = int64_t(128) << 20);

    // The picture in Path as ARGB32 premultiplied, or a null image when it cannot be read.
    // The file's identity, size and change times are checked on every call, so a file that
    // was rewritten is decoded afresh. Not thread-safe: one owner thread.
    QImage Get(const QString& Path);

    // Makes sure the pictures of Paths are decoded and kept: those not kept yet, or whose files
    // changed, are decoded side by side, one thread each.
    void Prefetch(const std::vector<QString>& Paths);

    void Clear();
    int64_t Bytes() const { return FBytes; }
    int Count() const { return int(FEntries.size()); }
    // Decodes done so far (for tests: a cached picture costs none).
    int64_t Decodes() const { return FDecodes; }

  private:
    struct TFileStamp {
        uint64_t Device = 0, Inode = 0;
        int64_t Size = 0;
        int64_t Modified = 0, Changed = 0; // nanoseconds
        friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
    };
    struct TEntry {
        TFileStamp Stamp;
        QImage Picture;
        int64_t Bytes = 0;
        uint64_t LastUse = 0;
    };
    static bool StampOf(const QString& Path, TFileStamp& Stamp);
    // Keeps Pic, decoded from Path as it was at Stamp (unless too large), and returns it.
    QImage Keep(const QString& Path, const TFileStamp& Stamp, QImage Pic);
    void Trim(const QString& Keep);

    std::unordered_map<QString, TEntry> FEntries;
    int64_t FBudget;
    int64_t FBytes = 0;
    uint64_t FUseClock = 0;
    int64_t FDecodes = 0;
};

// Reads a picture file whatever its name says, as ARGB32 premultiplied; null when unreadable.
QImage ReadPictureArgb(const QString& Path);
