#include "zipfile.h"

#include "platform/codepage.h"
#include "platform/parallel_deflate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vx {

namespace {

constexpr const char* kStoredSuffixes[] = {"gif", "png",  "z",   "zip", "zoo", "arc", "lzh",  "arj", "taz",
                                           "tgz", "lha",  "rar", "ace", "cab", "gz",  "gzip", "jar", "exe",
                                           "jpg", "jpeg", "7z",  "mp3", "wmv", "wma", "dvr",  "avi"};

QString ZipErrorText(zip_t* za) {
    return QString::fromLocal8Bit(zip_strerror(za));
}

QString OpenErrorText(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

struct ZipCloser {
    void operator()(zip_t* za) const {
        if (za) zip_discard(za);
    }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

ZipPtr OpenForReading(const QString& Archive) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(Archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        // Some writers leave small inconsistencies that the strict check refuses; retry without it.
        za = zip_open(QFile::encodeName(Archive).constData(), ZIP_RDONLY, &err);
        if (!za)
            throw ZipError(QStringLiteral("Cannot open the archive %1: %2").arg(Archive, OpenErrorText(err)));
    }
    return ZipPtr(za);
}

// Entry names are UTF-8 when they are valid UTF-8 (modern writers), else in the ANSI code page
// (what the older Windows writers used).
QString EntryName(zip_t* za, zip_uint64_t index) {
    const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    if (!raw) return {};
    const QByteArray bytes(raw);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return AnsiToUnicode(bytes);
}

bool IsAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0x7F) return false;
    return true;
}

struct WriteProgress {
    const ZipProgressFn* Fn = nullptr;
    int64_t Total = 0;
    int64_t Reported = 0;
};

void OnWriteProgress(zip_t*, double fraction, void* ud) {
    auto* p = static_cast<WriteProgress*>(ud);
    if (!p->Fn || !*p->Fn) return;
    const int64_t done = static_cast<int64_t>(static_cast<double>(p->Total) * std::clamp(fraction, 0.0, 1.0));
    if (done <= p->Reported) return;
    (*p->Fn)(ZipProgressKind::ProgressUpdate, QString(), done - p->Reported);
    p->Reported = done;
}

QString TemporaryNameBeside(const QString& Target) {
    const QFileInfo info(Target);
    for (int i = 0; i < 100; ++i) {
        const QString name = QStringLiteral("%1/.%2.%3.part")
                                 .arg(info.absolutePath(), info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink()) return name;
    }
    throw ZipError(QStringLiteral("Cannot choose a temporary name beside %1").arg(Target));
}

// Removes what an interrupted earlier build of Target left beside it: our own temporary archive
// (".<name>.<8 hex digits>.part") and libzip's temporary file behind it (the same name with a
// suffix of its own). Only regular files of this user are removed, never links.
void RemoveStalePartials(const QString& Target) {
    const QFileInfo info(Target);
    const QRegularExpression own(QStringLiteral("^\\.%1\\.[0-9a-f]{8}\\.part(\\.[^/]+)?$")
                                     .arg(QRegularExpression::escape(info.fileName())));
    const QFileInfoList candidates =
        QDir(info.absolutePath())
            .entryInfoList({QStringLiteral(".*.part*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : candidates) {
        if (!own.match(f.fileName()).hasMatch()) continue;
        struct stat st {};
        const QByteArray path = QFile::encodeName(f.absoluteFilePath());
        if (lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
        unlink(path.constData());
    }
}

// An entry deflated ahead of the archive, handed to libzip as data that is compressed already:
// libzip copies it as it stands (its stat names the method, the CRC and both sizes).
struct TDeflatedSource {
    TDeflated Entry;
    time_t MTime = 0;
    qsizetype Pos = 0;
    zip_error_t Error{};
};

zip_int64_t DeflatedSourceCallback(void* UserData, void* Data, zip_uint64_t Length, zip_source_cmd_t Cmd) {
    auto* s = static_cast<TDeflatedSource*>(UserData);
    switch (Cmd) {
    case ZIP_SOURCE_OPEN:
        s->Pos = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const qsizetype n =
            qsizetype(std::min<zip_uint64_t>(Length, zip_uint64_t(s->Entry.Data.size() - s->Pos)));
        std::memcpy(Data, s->Entry.Data.constData() + s->Pos, size_t(n));
        s->Pos += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(Data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                    ZIP_STAT_MTIME | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = s->Entry.Size;
        st->comp_size = zip_uint64_t(s->Entry.Data.size());
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = s->Entry.Crc;
        st->mtime = s->MTime;
        st->encryption_method = ZIP_EM_NONE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->Error, Data, Length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&s->Error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->Error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

bool IsPlainEntryName(const QString& Name) {
    if (Name.isEmpty() || Name == QLatin1String(".") || Name == QLatin1String("..")) return false;
    for (QChar c : Name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0) return false;
    return true;
}

bool IsStoredEntryName(const QString& Name) {
    const qsizetype dot = Name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    const QString ext = Name.mid(dot + 1);
    for (const char* s : kStoredSuffixes)
        if (ext.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) return true;
    return false;
}

void ZipFolderFiles(const QString& Folder, const QString& Target, const ZipProgressFn& Progress) {
    const QFileInfoList files =
        QDir(Folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    if (files.isEmpty()) throw ZipError(QStringLiteral("Nothing to put into %1").arg(Target));

    RemoveStalePartials(Target);
    const QString temp = TemporaryNameBeside(Target);
    const QByteArray tempLocal = QFile::encodeName(temp);
    int err = 0;
    ZipPtr za(zip_open(tempLocal.constData(), ZIP_CREATE | ZIP_EXCL, &err));
    if (!za) throw ZipError(QStringLiteral("Cannot create %1: %2").arg(temp, OpenErrorText(err)));

    // The entries to deflate are read and deflated on all cores first; pictures and media are
    // stored as they are, read by libzip from their files.
    std::vector<QFileInfo> entries, deflated;
    for (const QFileInfo& f : files) {
        if (!IsPlainEntryName(f.fileName())) continue;
        entries.push_back(f);
        if (!IsStoredEntryName(f.fileName()) && f.size() > 0) deflated.push_back(f);
    }
    std::vector<QByteArray> inputs;
    inputs.reserve(deflated.size());
    for (const QFileInfo& f : deflated) {
        QFile in(f.absoluteFilePath());
        if (!in.open(QIODevice::ReadOnly)) throw ZipError(QStringLiteral("Cannot read %1").arg(f.fileName()));
        inputs.push_back(in.readAll());
        if (inputs.back().size() != f.size())
            throw ZipError(QStringLiteral("Cannot read %1").arg(f.fileName()));
    }
    // Deflate at the usual level 6: large lessons save quickly and nearly as small as at 9.
    std::vector<TDeflated> streams;
    try {
        streams = DeflateAll(inputs, 6);
    } catch (const std::exception& e) {
        throw ZipError(
            QStringLiteral("Cannot compress %1: %2").arg(Target, QString::fromLocal8Bit(e.what())));
    }
    inputs.clear();

    WriteProgress state;
    state.Fn = &Progress;
    size_t nextDeflated = 0;
    for (const QFileInfo& f : entries) {
        const bool pre = nextDeflated < deflated.size() && deflated[nextDeflated] == f;
        zip_source_t* src = nullptr;
        if (pre) {
            auto* s =
                new TDeflatedSource{std::move(streams[nextDeflated++]), f.lastModified().toSecsSinceEpoch()};
            zip_error_init(&s->Error);
            src = zip_source_function(za.get(), DeflatedSourceCallback, s);
            if (!src) {
                zip_error_fini(&s->Error);
                delete s;
            }
        } else {
            src = zip_source_file(za.get(), QFile::encodeName(f.absoluteFilePath()).constData(), 0, -1);
        }
        if (!src)
            throw ZipError(QStringLiteral("Cannot read %1: %2").arg(f.fileName(), ZipErrorText(za.get())));
        const QByteArray name = f.fileName().toUtf8();
        const zip_int64_t index =
            zip_file_add(za.get(), name.constData(), src,
                         ZIP_FL_OVERWRITE | (IsAscii(f.fileName()) ? 0 : ZIP_FL_ENC_UTF_8));
        if (index < 0) {
            zip_source_free(src);
            throw ZipError(QStringLiteral("Cannot add %1: %2").arg(f.fileName(), ZipErrorText(za.get())));
        }
        // A deflated entry keeps the method its data has; the others are stored (pictures,
        // media) or, when empty, deflated by libzip as before.
        if (!pre) {
            const zip_int32_t method = IsStoredEntryName(f.fileName()) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
            if (zip_set_file_compression(za.get(), zip_uint64_t(index), method,
                                         method == ZIP_CM_DEFLATE ? 6 : 0) != 0)
                throw ZipError(QStringLiteral("Cannot add %1: %2").arg(f.fileName(), ZipErrorText(za.get())));
        }
        state.Total += f.size();
    }
    if (Progress) Progress(ZipProgressKind::TotalSize2Process, QString(), state.Total);
    zip_register_progress_callback_with_state(za.get(), 0.01, OnWriteProgress, nullptr, &state);

    // libzip writes the whole archive here (through a temporary file of its own, renamed to
    // `temp` at the end); the destination is not touched yet.
    zip_t* raw = za.release();
    if (zip_close(raw) != 0) {
        const QString why = ZipErrorText(raw);
        zip_discard(raw);
        QFile::remove(temp);
        throw ZipError(QStringLiteral("Cannot write %1: %2").arg(Target, why));
    }
    // The archive is complete: give it the mode a new file would have (or the old file's), then
    // put it in place in one step.
    struct stat st {};
    mode_t mode = 0;
    if (stat(QFile::encodeName(Target).constData(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    chmod(tempLocal.constData(), mode);
    if (std::rename(tempLocal.constData(), QFile::encodeName(Target).constData()) != 0) {
        const int e = errno;
        QFile::remove(temp);
        throw ZipError(
            QStringLiteral("Cannot replace %1: %2").arg(Target, QString::fromLocal8Bit(strerror(e))));
    }
    if (Progress) Progress(ZipProgressKind::EndOfBatch, QString(), 0);
}

void ZipReplaceEntries(const QString& Archive, const QList<TZipEntryData>& Entries) {
    for (const TZipEntryData& e : Entries)
        if (!IsPlainEntryName(e.Name))
            throw ZipError(QStringLiteral("Not a plain entry name: %1").arg(e.Name));
    struct stat before {};
    const QByteArray local = QFile::encodeName(Archive);
    if (lstat(local.constData(), &before) != 0 || !S_ISREG(before.st_mode))
        throw ZipError(QStringLiteral("Cannot open the archive %1").arg(Archive));
    // The archive is rewritten under a name of our own beside it (a second link to the same
    // file, or a copy where links are not possible), so that what an interrupted rewrite leaves
    // behind is recognised and removed by the next one or by the next open.
    RemoveStalePartials(Archive);
    const QString part = TemporaryNameBeside(Archive);
    const QByteArray partLocal = QFile::encodeName(part);
    if (link(local.constData(), partLocal.constData()) != 0 && !QFile::copy(Archive, part))
        throw ZipError(QStringLiteral("Cannot write beside %1").arg(Archive));
    struct RemovePart {
        QByteArray Path;
        bool Keep = false;
        ~RemovePart() {
            if (!Keep) unlink(Path.constData());
        }
    } removePart{partLocal};
    int err = 0;
    ZipPtr za(zip_open(partLocal.constData(), ZIP_CHECKCONS, &err));
    if (!za)
        throw ZipError(QStringLiteral("Cannot open the archive %1: %2").arg(Archive, OpenErrorText(err)));
    for (const TZipEntryData& e : Entries) {
        // libzip reads the buffer at close; the entries outlive this call's archive handle.
        zip_source_t* src = zip_source_buffer(za.get(), e.Bytes.constData(), zip_uint64_t(e.Bytes.size()), 0);
        if (!src) throw ZipError(QStringLiteral("Cannot add %1: %2").arg(e.Name, ZipErrorText(za.get())));
        const QByteArray name = e.Name.toUtf8();
        const zip_int64_t index = zip_file_add(za.get(), name.constData(), src,
                                               ZIP_FL_OVERWRITE | (IsAscii(e.Name) ? 0 : ZIP_FL_ENC_UTF_8));
        if (index < 0) {
            zip_source_free(src);
            throw ZipError(QStringLiteral("Cannot add %1: %2").arg(e.Name, ZipErrorText(za.get())));
        }
        if (zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0)
            throw ZipError(QStringLiteral("Cannot add %1: %2").arg(e.Name, ZipErrorText(za.get())));
    }
    // libzip writes the new archive to a temporary file of its own beside ours, copying untouched
    // entries as they are, and renames it over ours when it is complete; ours then replaces the
    // lesson in one step. The lesson itself is never written in place.
    zip_t* raw = za.release();
    if (zip_close(raw) != 0) {
        const QString why = ZipErrorText(raw);
        zip_discard(raw);
        throw ZipError(QStringLiteral("Cannot write %1: %2").arg(Archive, why));
    }
    chmod(partLocal.constData(), before.st_mode & 07777);
    if (std::rename(partLocal.constData(), local.constData()) != 0) {
        const int e = errno;
        throw ZipError(
            QStringLiteral("Cannot replace %1: %2").arg(Archive, QString::fromLocal8Bit(strerror(e))));
    }
    removePart.Keep = true;
}

void RemoveStaleArchiveTemps(const QString& Archive) {
    RemoveStalePartials(Archive);
}

QStringList ZipEntryNames(const QString& Archive) {
    ZipPtr za = OpenForReading(Archive);
    QStringList names;
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i)
        names << EntryName(za.get(), zip_uint64_t(i));
    return names;
}

QMap<QString, int64_t> ZipEntrySizes(const QString& Archive) {
    ZipPtr za = OpenForReading(Archive);
    QMap<QString, int64_t> sizes;
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) continue;
        sizes.insert(EntryName(za.get(), zip_uint64_t(i)),
                     int64_t(std::min<zip_uint64_t>(st.size, zip_uint64_t(INT64_MAX))));
    }
    return sizes;
}

QByteArray ZipReadEntry(const QString& Archive, const QString& Name, int64_t MaxSize) {
    ZipPtr za = OpenForReading(Archive);
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        if (EntryName(za.get(), zip_uint64_t(i)) != Name) continue;
        zip_file_t* zf = zip_fopen_index(za.get(), zip_uint64_t(i), 0);
        if (!zf) throw ZipError(QStringLiteral("Cannot read %1: %2").arg(Name, ZipErrorText(za.get())));
        QByteArray data;
        char buf[65536];
        zip_int64_t got;
        while ((got = zip_fread(zf, buf, sizeof buf)) > 0) {
            if (data.size() + got > MaxSize) {
                data.append(buf, qsizetype(MaxSize - data.size()));
                break;
            }
            data.append(buf, qsizetype(got));
        }
        const bool failed = got < 0;
        zip_fclose(zf);
        if (failed) throw ZipError(QStringLiteral("Cannot read %1 from %2").arg(Name, Archive));
        return data;
    }
    throw ZipError(QStringLiteral("%1 has no entry %2").arg(Archive, Name));
}

int64_t ZipEntryBoundFor(int64_t ArchiveBytes) {
    constexpr int64_t kMin = int64_t(64) << 20, kMax = int64_t(1) << 30;
    const int64_t scaled = ArchiveBytes > kMax / 100 ? kMax : ArchiveBytes * 100;
    return std::clamp(scaled, kMin, kMax);
}

namespace {
QString MegaBytes(int64_t Bytes) {
    return QString::number(double(Bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}
} // namespace

namespace {

struct TExtractItem {
    zip_uint64_t Index;
    QString Name;
    int64_t Size;
};

// Whatever an extraction wrote goes again when it fails, so a refused archive leaves nothing.
class TWrittenFiles {
  public:
    ~TWrittenFiles() {
        if (!FDone)
            for (const QString& p : FPaths)
                unlink(QFile::encodeName(p).constData());
    }
    void Add(const QString& Path) {
        std::lock_guard<std::mutex> g(FLock);
        FPaths << Path;
    }
    void Keep() { FDone = true; }

  private:
    std::mutex FLock;
    QStringList FPaths;
    bool FDone = false;
};

// A new regular file at Path in place of whatever had the name (a link is removed, not
// followed), or -1.
int CreateNewFile(const QByteArray& Path) {
    unlink(Path.constData());
    return open(Path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool WriteAll(int Fd, const char* P, int64_t Left) {
    while (Left > 0) {
        const ssize_t w = write(Fd, P, size_t(Left));
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        P += w;
        Left -= w;
    }
    return true;
}

// One entry written into its file piece by piece as libzip reads it; Progressed is told the
// bytes of each piece.
void ExtractStreaming(zip_t* Za, const TExtractItem& Item, const QString& Base, const QString& Archive,
                      const TZipLimits& Limits, TWrittenFiles& Written,
                      const std::function<void(int64_t)>& Progressed) {
    zip_file_t* zf = zip_fopen_index(Za, Item.Index, 0);
    if (!zf) throw ZipError(QStringLiteral("Cannot read %1: %2").arg(Item.Name, ZipErrorText(Za)));
    const QByteArray path = QFile::encodeName(Base + Item.Name);
    const int fd = CreateNewFile(path);
    if (fd < 0) {
        zip_fclose(zf);
        throw ZipError(QStringLiteral("Cannot write %1").arg(Base + Item.Name));
    }
    Written.Add(Base + Item.Name);
    char buf[65536];
    zip_int64_t got;
    bool ok = true;
    int64_t done = 0;
    while ((got = zip_fread(zf, buf, sizeof buf)) > 0) {
        // An entry that says it is small but keeps coming is stopped at the bound.
        done += got;
        if (Limits.MaxEntryBytes > 0 && done > Limits.MaxEntryBytes) {
            zip_fclose(zf);
            close(fd);
            throw ZipLimitError(QStringLiteral("The entry \"%1\" is too large (more than %2)")
                                    .arg(Item.Name, MegaBytes(Limits.MaxEntryBytes)));
        }
        if (!WriteAll(fd, buf, got)) {
            ok = false;
            break;
        }
        if (Progressed) Progressed(got);
    }
    if (got < 0) ok = false;
    zip_fclose(zf);
    if (close(fd) != 0) ok = false;
    if (!ok) {
        unlink(path.constData());
        throw ZipError(QStringLiteral("Cannot extract %1 from %2").arg(Item.Name, Archive));
    }
}

// Entries up to this size are read whole into memory when extracting on several threads.
constexpr int64_t kWholeEntryBytes = int64_t(64) << 20;

// The entry's bytes read whole and inflated in one call (far faster than libzip's inflating in
// pieces), when it is deflated or stored, not encrypted and not larger than kWholeEntryBytes;
// false when it is not such an entry or its data do not match what the archive states (size,
// CRC): the caller then extracts it as one thread does, which reports the fault as always.
bool ReadWholeEntry(zip_t* Za, const TExtractItem& Item, libdeflate_decompressor* Inflater, QByteArray& Out) {
    zip_stat_t st;
    zip_stat_init(&st);
    constexpr zip_uint64_t kNeeded =
        ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
    if (zip_stat_index(Za, Item.Index, 0, &st) != 0 || (st.valid & kNeeded) != kNeeded) return false;
    if (st.encryption_method != ZIP_EM_NONE) return false;
    if (st.comp_method != ZIP_CM_DEFLATE && st.comp_method != ZIP_CM_STORE) return false;
    if (st.size > zip_uint64_t(kWholeEntryBytes) || st.comp_size > zip_uint64_t(kWholeEntryBytes))
        return false;
    if (st.comp_method == ZIP_CM_STORE && st.comp_size != st.size) return false;

    QByteArray packed(qsizetype(st.comp_size), Qt::Uninitialized);
    zip_file_t* zf = zip_fopen_index(Za, Item.Index, ZIP_FL_COMPRESSED);
    if (!zf) return false;
    zip_uint64_t at = 0;
    while (at < st.comp_size) {
        const zip_int64_t got = zip_fread(zf, packed.data() + at, st.comp_size - at);
        if (got <= 0) break;
        at += zip_uint64_t(got);
    }
    zip_fclose(zf);
    if (at != st.comp_size) return false;
    if (st.comp_method == ZIP_CM_STORE) {
        Out = std::move(packed);
    } else {
        Out = QByteArray(qsizetype(st.size), Qt::Uninitialized);
        size_t made = 0;
        if (libdeflate_deflate_decompress(Inflater, packed.constData(), packed.size(), Out.data(),
                                          size_t(Out.size()), &made) != LIBDEFLATE_SUCCESS ||
            made != st.size)
            return false;
    }
    return libdeflate_crc32(0, Out.constData(), size_t(Out.size())) == st.crc;
}

struct TInflaterFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The entries extracted on up to Threads threads, each with its own handle on the archive
// (libzip handles are not thread-safe), the largest first; deflated and stored entries are
// inflated whole in one call. What is written and what is thrown
// are what one thread extracting them in archive order gives: an entry that fails stops only
// the entries after it, and the fault of the first failing entry is thrown. Progress is reported
// on the calling thread.
void ExtractSideBySide(const QString& Archive, const std::vector<TExtractItem>& Items, const QString& Base,
                       const TZipLimits& Limits, int Threads, TWrittenFiles& Written,
                       const ZipProgressFn& Progress) {
    const size_t n = Items.size();
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return Items[a].Size > Items[b].Size; });

    struct TReport {
        ZipProgressKind Kind;
        QString Name;
        int64_t Size;
    };
    std::mutex lock;
    std::condition_variable changed;
    std::vector<TReport> reports;
    std::vector<std::exception_ptr> faults(n);
    std::atomic<size_t> firstFault{n};
    std::atomic<size_t> next{0};
    std::atomic<bool> abandoned{false};
    int running = 0;

    auto report = [&](ZipProgressKind Kind, const QString& Name, int64_t Size) {
        if (!Progress) return;
        std::lock_guard<std::mutex> g(lock);
        reports.push_back({Kind, Name, Size});
        changed.notify_one();
    };
    auto worker = [&] {
        ZipPtr za;
        std::unique_ptr<libdeflate_decompressor, TInflaterFree> inflater;
        for (size_t k = next++; k < n; k = next++) {
            const size_t i = order[k];
            // Entries after one that failed are never extracted, as with one thread.
            if (abandoned || i > firstFault) continue;
            const TExtractItem& item = Items[i];
            try {
                if (!za) za = OpenForReading(Archive);
                if (!inflater) inflater.reset(libdeflate_alloc_decompressor());
                report(ZipProgressKind::NewFile, item.Name, item.Size);
                QByteArray bytes;
                if (inflater && ReadWholeEntry(za.get(), item, inflater.get(), bytes)) {
                    const QByteArray path = QFile::encodeName(Base + item.Name);
                    const int fd = CreateNewFile(path);
                    if (fd < 0) throw ZipError(QStringLiteral("Cannot write %1").arg(Base + item.Name));
                    Written.Add(Base + item.Name);
                    const bool ok = WriteAll(fd, bytes.constData(), bytes.size());
                    if (close(fd) != 0 || !ok) {
                        unlink(path.constData());
                        throw ZipError(QStringLiteral("Cannot extract %1 from %2").arg(item.Name, Archive));
                    }
                    report(ZipProgressKind::ProgressUpdate, item.Name, bytes.size());
                } else {
                    // Pieces are told in steps of about a megabyte, not each one.
                    int64_t pending = 0;
                    ExtractStreaming(za.get(), item, Base, Archive, Limits, Written, [&](int64_t Got) {
                        pending += Got;
                        if (pending < (int64_t(1) << 20)) return;
                        report(ZipProgressKind::ProgressUpdate, item.Name, pending);
                        pending = 0;
                    });
                    if (pending > 0) report(ZipProgressKind::ProgressUpdate, item.Name, pending);
                }
            } catch (...) {
                faults[i] = std::current_exception();
                size_t seen = firstFault;
                while (i < seen && !firstFault.compare_exchange_weak(seen, i)) {
                }
            }
        }
        std::lock_guard<std::mutex> g(lock);
        --running;
        changed.notify_one();
    };

    std::vector<std::thread> pool;
    struct TJoin {
        std::vector<std::thread>& Pool;
        std::atomic<bool>& Abandoned;
        ~TJoin() {
            Abandoned = true;
            for (std::thread& t : Pool)
                if (t.joinable()) t.join();
        }
    } join{pool, abandoned};
    const int threads = std::max(1, std::min<int>(Threads, int(n)));
    running = threads;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(worker);
    // The caller's thread reports progress while the entries are extracted.
    for (;;) {
        std::vector<TReport> now;
        bool over = false;
        {
            std::unique_lock<std::mutex> g(lock);
            changed.wait(g, [&] { return !reports.empty() || running == 0; });
            now.swap(reports);
            over = running == 0;
        }
        for (const TReport& r : now)
            Progress(r.Kind, r.Name, r.Size);
        if (over) break;
    }
    for (std::thread& t : pool)
        t.join();
    if (firstFault < n) std::rethrow_exception(faults[firstFault]);
}

} // namespace

TZipExtractResult ZipExtract(const QString& Archive, const QString& Folder, const QStringList& Only,
                             const ZipProgressFn& Progress, const TZipLimits& Limits, int Threads) {
    ZipPtr za = OpenForReading(Archive);
    TZipExtractResult result;
    TWrittenFiles written;
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);

    std::vector<TExtractItem> items;
    int64_t total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = EntryName(za.get(), zip_uint64_t(i));
        if (!Only.isEmpty() && !Only.contains(name)) continue;
        if (!IsPlainEntryName(name)) {
            result.Refused << name;
            continue;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        int64_t size = 0;
        if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            size = int64_t(std::min<zip_uint64_t>(st.size, INT64_MAX));
        if (Limits.MaxEntryBytes > 0 && size > Limits.MaxEntryBytes)
            throw ZipLimitError(QStringLiteral("The entry \"%1\" is too large (%2; at most %3 are accepted)")
                                    .arg(name, MegaBytes(size), MegaBytes(Limits.MaxEntryBytes)));
        items.push_back({zip_uint64_t(i), name, size});
        total += size;
    }
    if (Limits.CheckFreeSpace) {
        struct statvfs fs;
        if (statvfs(QFile::encodeName(Folder).constData(), &fs) == 0) {
            const int64_t free = int64_t(fs.f_bavail) * int64_t(fs.f_frsize);
            if (total > free)
                throw ZipLimitError(QStringLiteral("There is not enough free space to extract the project "
                                                   "(%1 needed, %2 free in %3)")
                                        .arg(MegaBytes(total), MegaBytes(free), Folder));
        }
    }
    if (Progress) Progress(ZipProgressKind::TotalSize2Process, QString(), total);

    const QString base = Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
    // Two entries of one name: the later one's file is the one that stays, which only one
    // thread working in archive order guarantees.
    QSet<QString> names;
    for (const TExtractItem& item : items)
        names.insert(item.Name);
    // Small entries gain nothing from more threads (the system makes files in one folder one at a
    // time, and starting threads and waiting for each other costs more than they save): one
    // thread takes them, and one more each entry of a megabyte or more.
    const int large = int(std::count_if(items.begin(), items.end(), [](const TExtractItem& Item) {
        return Item.Size >= (int64_t(1) << 20);
    }));
    const int threads = std::min(Threads, 1 + large);
    if (threads > 1 && names.size() == qsizetype(items.size())) {
        za.reset();
        ExtractSideBySide(Archive, items, base, Limits, threads, written, Progress);
    } else {
        for (const TExtractItem& item : items) {
            if (Progress) Progress(ZipProgressKind::NewFile, item.Name, item.Size);
            ExtractStreaming(za.get(), item, base, Archive, Limits, written, [&](int64_t Got) {
                if (Progress) Progress(ZipProgressKind::ProgressUpdate, item.Name, Got);
            });
        }
    }
    for (const TExtractItem& item : items)
        result.Extracted << item.Name;
    written.Keep();
    if (Progress) Progress(ZipProgressKind::EndOfBatch, QString(), 0);
    return result;
}

} // namespace vx
