/*
 * Gives fuzz targets a throwaway folder tree, a check on what was written into it, and ZIP
 * archives made from raw input bytes. The first call of TScratch::Get builds the tree and points
 * the environment into it, so it has to come before any code that reads those variables. Fresh
 * empties the work folder between inputs, WriteWorkFile puts data there, and CheckNothingOutside
 * looks at the levels above it. A failed check aborts the process, which skips the destructor and
 * leaves the tree on disk.
 */
#include "platform/testing/fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace vx::fuzz {

namespace {

// Everything in Folder, including hidden entries and links (not followed).
QStringList AllEntries(const QString& Folder) {
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TScratch& TScratch::Get() {
    static TScratch scratch;
    return scratch;
}

TScratch::TScratch() {
    QByteArray base = qgetenv("VX_FUZZ_SCRATCH");
    if (base.isEmpty()) base = QDir::tempPath().toLocal8Bit();
    // mkdtemp replaces the six X in place, so the pattern must be a writable buffer of its own and
    // holds the real path afterwards.
    QByteArray pattern = base + "/vx-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("vx-fuzz: cannot make the scratch folder");
        std::abort();
    }
    FRoot = QString::fromLocal8Bit(pattern) + QLatin1Char('/');
    FHome = FRoot + QStringLiteral("home/");
    // The two levels above the work folder catch climbing names inside the root: "../x" lands in
    // a/b, "../../x" in a, and "../../../x" in the root itself.
    FWork = FRoot + QStringLiteral("a/b/work/");
    QDir().mkpath(FHome + QStringLiteral("tmp"));
    QDir().mkpath(FWork);
    const QByteArray home = FHome.toLocal8Bit();
    setenv("HOME", home.constData(), 1);
    setenv("TMPDIR", (home + "tmp").constData(), 1);
    setenv("VANTORIX_HOME", home.constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + ".config").constData(), 1);
    setenv("XDG_DATA_HOME", (home + ".local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + ".cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "tmp").constData(), 1);
    // The last argument 0 keeps a platform that the caller has already chosen; the folders above
    // are overwritten regardless.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QStandardPaths::setTestModeEnabled(false);
}

TScratch::~TScratch() {
    QDir(FRoot).removeRecursively();
}

void TScratch::Fresh() const {
    QDir(FWork).removeRecursively();
    QDir().mkpath(FWork);
}

void TScratch::CheckNothingOutside() const {
    const auto only = [](const QString& Folder, const QStringList& Allowed) {
        for (const QString& e : AllEntries(Folder))
            if (!Allowed.contains(e)) {
                std::fprintf(stderr, "vx-fuzz: \"%s\" was written outside the work folder\n",
                             qPrintable(Folder + e));
                std::abort();
            }
    };
    // Only the names at each level are compared. What lies inside the home folder is not examined,
    // since settings and temporary files may go there.
    only(FRoot, {QStringLiteral("home"), QStringLiteral("a")});
    only(FRoot + QStringLiteral("a/"), {QStringLiteral("b")});
    only(FRoot + QStringLiteral("a/b/"), {QStringLiteral("work")});
}

QString WriteWorkFile(const QString& Name, const QByteArray& Bytes) {
    const QString path = TScratch::Get().Work() + Name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size()) return {};
    return path;
}

QByteArray ArchiveOfInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) return {};
    // The first byte only selects the form and is not part of the archive: the input 02 50 4B
    // yields the two bytes 50 4B, while a leading 01 sends the rest through SplitPieces.
    if (Data[0] % 2 == 0) return QByteArray(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    return ZipOfPieces(SplitPieces(Data + 1, Size - 1));
}

bool FolderEmpty(const QString& Folder) {
    return AllEntries(Folder).isEmpty();
}

void Require(bool Condition, const char* Why) {
    if (Condition) return;
    std::fprintf(stderr, "vx-fuzz: broken promise: %s\n", Why);
    std::abort();
}

void Say(const QString& What) {
    static const bool verbose = qEnvironmentVariableIsSet("VX_FUZZ_VERBOSE");
    if (verbose) std::fprintf(stderr, "vx-fuzz: %s\n", qPrintable(What));
}

QList<TPiece> SplitPieces(const uint8_t* Data, size_t Size) {
    const QByteArray all(reinterpret_cast<const char*>(Data), qsizetype(Size));
    QList<TPiece> pieces;
    qsizetype from = 0;
    // For "a\nx|@|b" (7 bytes) the first piece ends at 3 and the next starts at 6; no separator
    // follows, so it runs to 7, and from becomes 10, which ends the loop.
    while (from <= all.size()) {
        qsizetype end = all.indexOf("|@|", from);
        if (end < 0) end = all.size();
        const QByteArray piece = all.mid(from, end - from);
        const qsizetype nl = piece.indexOf('\n');
        QByteArray name = nl < 0 ? piece : piece.left(nl);
        if (name.size() > 255) name.truncate(255);
        // A piece with an empty first line is dropped together with its bytes. A name without a
        // newline makes an entry with no bytes.
        if (!name.isEmpty()) pieces.append({name, nl < 0 ? QByteArray() : piece.mid(nl + 1)});
        from = end + 3;
    }
    return pieces;
}

QByteArray JoinPieces(const QList<TPiece>& Pieces) {
    QByteArray out;
    for (const TPiece& p : Pieces) {
        // SplitPieces gives the same list back only if no name or content holds the separator and
        // each name is non-empty, free of newlines and at most 255 bytes long.
        if (!out.isEmpty()) out += "|@|";
        out += p.first + '\n' + p.second;
    }
    return out;
}

QByteArray ZipOfPieces(const QList<TPiece>& Pieces) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) return {};
    zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!za) {
        zip_source_free(buffer);
        return {};
    }
    // The archive owns one reference to the buffer and zip_close gives it up. This second
    // reference keeps the finished bytes readable afterwards, and every path below must release
    // it.
    zip_source_keep(buffer);
    for (const TPiece& p : Pieces) {
        // libzip copies nothing: the bytes must live until zip_close, which the list guarantees.
        zip_source_t* s = zip_source_buffer(za, p.second.constData(), zip_uint64_t(p.second.size()), 0);
        if (!s) continue;
        // On success the archive takes over the source; only after a failure does it still have to
        // be freed here.
        if (zip_file_add(za, p.first.constData(), s, ZIP_FL_ENC_GUESS) < 0) zip_source_free(s);
    }
    QByteArray out;
    if (zip_close(za) != 0) {
        // A failed close leaves the archive open, so it is discarded before the extra reference is
        // dropped.
        zip_discard(za);
        zip_source_free(buffer);
        return {};
    }
    zip_stat_t st;
    if (zip_source_open(buffer) == 0) {
        if (zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            out.resize(qsizetype(st.size));
            // A short read clears the result, so the caller gets the whole archive or nothing.
            if (zip_source_read(buffer, out.data(), st.size) != zip_int64_t(st.size)) out.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return out;
}

} // namespace vx::fuzz
