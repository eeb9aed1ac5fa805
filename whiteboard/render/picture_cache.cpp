/*
 * Keeps decoded pictures by path and hands them out again while the file's stamp is unchanged. Get
 * compares a fresh stamp with the kept one and decodes on a mismatch; Prefetch decodes several
 * files on threads, then stores the results on the calling thread. Both store through Keep, which
 * adds to FBytes and lets Trim drop the least recently used entries. FBytes must stay the sum of
 * the entries' Bytes, so removals adjust it too.
 */
#include "whiteboard/render/picture_cache.h"

#include <QFile>
#include <QImageReader>

#include <sys/stat.h>

#include <algorithm>
#include <thread>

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
    // The change time also moves when a program sets the modification time back, so such a rewrite
    // is still noticed.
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
        // Without a stamp the picture could not be checked later, so it is returned without being
        // kept.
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
    // The stamp was taken before the read: if the file changes during decoding, the next call sees
    // a different stamp and decodes again.
    return Keep(Path, stamp, ReadPictureArgb(Path));
}

QImage TPictureCache::Keep(const QString& Path, const TFileStamp& Stamp, QImage Pic) {
    ++FDecodes;
    // Unreadable files are not kept: a later call reads them again (a stat and a failed open).
    if (Pic.isNull()) return Pic;
    const int64_t bytes = int64_t(Pic.sizeInBytes());
    if (bytes > FBudget) return Pic; // too large to keep: used once
    // Prefetch can arrive here with an outdated entry still in place; replacing 4 MB by 6 MB must
    // raise FBytes by 2 MB.
    FBytes -= FEntries.count(Path) ? FEntries[Path].Bytes : 0;
    TEntry& e = FEntries[Path];
    e.Stamp = Stamp;
    e.Picture = Pic;
    e.Bytes = bytes;
    e.LastUse = ++FUseClock;
    FBytes += bytes;
    Trim(Path);
    return Pic;
}

void TPictureCache::Prefetch(const std::vector<QString>& Paths) {
    struct TDecode {
        QString Path;
        TFileStamp Stamp;
        QImage Picture;
    };
    std::vector<TDecode> decodes;
    for (const QString& path : Paths) {
        TFileStamp stamp;
        if (!StampOf(path, stamp)) continue; // left to Get, which reads what it can
        const auto it = FEntries.find(path);
        if (it != FEntries.end() && it->second.Stamp == stamp) continue;
        if (std::any_of(decodes.begin(), decodes.end(), [&](const TDecode& d) { return d.Path == path; }))
            continue;
        decodes.push_back({path, stamp, {}});
    }
    if (decodes.size() < 2) return; // one picture is decoded by Get as well as here
    // The decoders share nothing: each reads its own file into its own image.
    std::vector<std::thread> threads;
    // The vector no longer grows, so the references the threads hold stay valid. Element 0 is left
    // to the calling thread.
    for (size_t i = 1; i < decodes.size(); ++i)
        threads.emplace_back([&d = decodes[i]] { d.Picture = ReadPictureArgb(d.Path); });
    decodes[0].Picture = ReadPictureArgb(decodes[0].Path);
    // FEntries has no lock, so Keep runs only after these threads have ended.
    for (std::thread& t : threads)
        t.join();
    for (TDecode& d : decodes)
        Keep(d.Path, d.Stamp, std::move(d.Picture));
}

void TPictureCache::Trim(const QString& Keep) {
    // With a budget of 100 and entries of 50, 40 and a new 30, the total of 120 drops to 70 once
    // the oldest, 50, goes.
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
