#include "whiteboard/render/picture_cache.h"

#include <QFile>
#include <QImageReader>

#include <sys/stat.h>

QImage ReadPictureArgb(const QString& Path) {
    QImageReader reader(Path);
    reader.setDecideFormatFromContent(true);
    QImage img = reader.read();
    if (img.isNull()) return img;
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TPictureCache::TPictureCache(int64_t ByteBudget) : FBudget(ByteBudget) {}

bool TPictureCache::StampOf(const QString& Path, TFileStamp& Stamp) {
    struct stat st {};
    if (::stat(QFile::encodeName(Path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    Stamp.Device = uint64_t(st.st_dev);
    Stamp.Inode = uint64_t(st.st_ino);
    Stamp.Size = int64_t(st.st_size);
    Stamp.Modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    Stamp.Changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

QImage TPictureCache::Get(const QString& Path) {
    TFileStamp stamp;
    if (!StampOf(Path, stamp)) {
        // Gone or not a file: whatever was kept for it is stale.
        const auto it = FEntries.find(Path);
        if (it != FEntries.end()) {
            FBytes -= it->second.Bytes;
            FEntries.erase(it);
        }
        return ReadPictureArgb(Path);
    }
    const auto it = FEntries.find(Path);
    if (it != FEntries.end()) {
        if (it->second.Stamp == stamp) {
            it->second.LastUse = ++FUseClock;
            return it->second.Picture;
        }
        FBytes -= it->second.Bytes;
        FEntries.erase(it);
    }
    QImage pic = ReadPictureArgb(Path);
    ++FDecodes;
    // Unreadable files are not kept: a later call reads them again (a stat and a failed open).
    if (pic.isNull()) return pic;
    const int64_t bytes = int64_t(pic.sizeInBytes());
    if (bytes > FBudget) return pic; // too large to keep: used once
    TEntry& e = FEntries[Path];
    e.Stamp = stamp;
    e.Picture = pic;
    e.Bytes = bytes;
    e.LastUse = ++FUseClock;
    FBytes += bytes;
    Trim(Path);
    return pic;
}

void TPictureCache::Trim(const QString& Keep) {
    while (FBytes > FBudget && FEntries.size() > 1) {
        auto oldest = FEntries.end();
        for (auto it = FEntries.begin(); it != FEntries.end(); ++it)
            if (it->first != Keep &&
                (oldest == FEntries.end() || it->second.LastUse < oldest->second.LastUse))
                oldest = it;
        if (oldest == FEntries.end()) break;
        FBytes -= oldest->second.Bytes;
        FEntries.erase(oldest);
    }
}

void TPictureCache::Clear() {
    FEntries.clear();
    FBytes = 0;
}
