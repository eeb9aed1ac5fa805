#include "platform/zipfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <random>
#include <thread>

#include <QSet>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The stat of every entry, read back with libzip itself.
std::map<std::string, zip_stat_t> Stats(const QString& archive) {
    std::map<std::string, zip_stat_t> out;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    if (!za) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        out[st.name] = st;
    }
    zip_discard(za);
    return out;
}

// Compression method of every entry.
std::map<std::string, int> Methods(const QString& archive) {
    std::map<std::string, int> out;
    for (const auto& [name, st] : Stats(archive))
        out[name] = st.comp_method;
    return out;
}

// An archive with the given entry names, each holding its own name as content; written by
// libzip directly, so that names our writer would never produce can be tested.
void WriteRawArchive(const QString& path, const QStringList& names) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const QString& n : names) {
        const QByteArray name = n.toUtf8();
        char* copy = strdup(name.constData());
        zip_source_t* src = zip_source_buffer(za, copy, strlen(copy), 1);
        if (n.endsWith('/'))
            zip_dir_add(za, name.constData(), 0), zip_source_free(src);
        else
            ASSERT_GE(zip_file_add(za, name.constData(), src, ZIP_FL_OVERWRITE), 0) << n.toStdString();
    }
    ASSERT_EQ(zip_close(za), 0);
}

} // namespace

TEST(ZipFile, PlainNamesAndStoredSuffixes) {
    struct Case {
        const char* name;
        bool plain;
        bool stored;
    } cases[] = {
        {"EM_0.dat", true, false}, {"w_230101.jpg", true, true}, {"pic.PNG", true, true},
        {"movie.wmv", true, true}, {"$Audio.wma", true, true},   {"notes.jpeg", true, true},
        {"a.xml", true, false},    {"noext", true, false},       {"../x", false, false},
        {"/tmp/x", false, false},  {"a/b", false, false},        {"a\\b", false, false},
        {"..", false, false},      {".", false, false},          {"", false, false},
        {"x.tar.gz", true, true},  {"gif", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vx::IsPlainEntryName(c.name), c.plain) << c.name;
        EXPECT_EQ(vx::IsStoredEntryName(c.name), c.stored) << c.name;
    }
}

TEST(ZipFile, FolderRoundTripWithStorageMethods) {
    QTemporaryDir dir;
    const QString src = dir.path() + "/src", out = dir.path() + "/out";
    QDir().mkpath(src);
    QDir().mkpath(out);
    QDir().mkpath(src + "/sub"); // subfolders are not archived
    WriteFile(src + "/sub/inner.txt", "inner");
    // A large entry is deflated in pieces on several threads and joined: words that repeat far
    // apart and across the pieces' edges, and noise.
    QByteArray large;
    std::mt19937 rng(5);
    while (large.size() < 3 * 1024 * 1024 + 777)
        large += rng() % 3 ? QByteArray::number(int(rng() % 5000)) + "<Point X=\"12\"/>"
                           : QByteArray(1, char(rng()));
    const std::map<QString, QByteArray> files = {
        {"EM_0.dat", QByteArray(400, 'e')}, {"note.jpg", QByteArray(1000, 'j')},
        {"pic.png", "png bytes"},           {"Notes.inx", "note.jpg\r\n"},
        {"FreePts_0.xml", large},           {"EDSub_0.dat", ""},
    };
    for (const auto& [name, bytes] : files)
        WriteFile(src + "/" + name, bytes);

    const QString archive = dir.path() + "/p.qwp";
    int64_t total = -1, updates = 0;
    bool ended = false;
    vx::ZipFolderFiles(src, archive, [&](vx::ZipProgressKind k, const QString&, int64_t size) {
        if (k == vx::ZipProgressKind::TotalSize2Process) total = size;
        if (k == vx::ZipProgressKind::ProgressUpdate) updates += size;
        if (k == vx::ZipProgressKind::EndOfBatch) ended = true;
    });
    EXPECT_EQ(total, 400 + 1000 + 9 + 10 + large.size());
    EXPECT_LE(updates, total);
    EXPECT_TRUE(ended);

    auto methods = Methods(archive);
    ASSERT_EQ(methods.size(), 6u);
    EXPECT_EQ(methods["note.jpg"], ZIP_CM_STORE);
    EXPECT_EQ(methods["pic.png"], ZIP_CM_STORE);
    EXPECT_EQ(methods["EM_0.dat"], ZIP_CM_DEFLATE);
    EXPECT_EQ(methods["Notes.inx"], ZIP_CM_DEFLATE);
    EXPECT_EQ(methods["FreePts_0.xml"], ZIP_CM_DEFLATE);
    QProcess unzip;
    unzip.start("unzip", {"-t", "-q", archive});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();

    const vx::TZipExtractResult r = vx::ZipExtract(archive, out);
    EXPECT_EQ(r.Extracted.size(), 6);
    EXPECT_TRUE(r.Refused.isEmpty());
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(ReadFile(out + "/" + name), bytes) << name.toStdString();
    EXPECT_EQ(vx::ZipReadEntry(archive, "Notes.inx"), "note.jpg\r\n");
    EXPECT_THROW(vx::ZipReadEntry(archive, "QWP.dat"), vx::ZipError);
    // Nothing but the archive is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(ZipFile, FailedBuildKeepsTheOldArchive) {
    QTemporaryDir dir;
    const QString src = dir.path() + "/src", archive = dir.path() + "/keep.qwp";
    QDir().mkpath(src);
    WriteFile(archive, "the old project");

    // Nothing to archive.
    EXPECT_THROW(vx::ZipFolderFiles(src, archive), vx::ZipError);
    EXPECT_EQ(ReadFile(archive), "the old project");

    // A source file that disappears while the archive is written (a stored one: the others are
    // read and deflated before): the build fails late.
    WriteFile(src + "/a.dat", QByteArray(100000, 'a'));
    WriteFile(src + "/b.jpg", "b");
    bool removed = false;
    EXPECT_THROW(vx::ZipFolderFiles(src, archive,
                                    [&](vx::ZipProgressKind k, const QString&, int64_t) {
                                        if (k == vx::ZipProgressKind::TotalSize2Process && !removed)
                                            removed = QFile::remove(src + "/b.jpg");
                                    }),
                 vx::ZipError);
    EXPECT_TRUE(removed);
    EXPECT_EQ(ReadFile(archive), "the old project");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.qwp"});
}

TEST(ZipFile, HostileEntriesStayInsideTheFolder) {
    QTemporaryDir dir;
    const QString work = dir.path() + "/work";
    QDir().mkpath(work);
    const QString outside = dir.path() + "/victim";
    WriteFile(outside, "untouched");
    // A link already standing in the folder under an entry's name must be replaced, not followed.
    ASSERT_TRUE(QFile::link(outside, work + "/ok.txt"));

    const QString absolute = dir.path() + "/abs_target";
    const QString archive = dir.path() + "/bad.zip";
    WriteRawArchive(archive, {"../victim", absolute, "a/b", "dir/", "..", "ok.txt", "..\\victim"});

    const vx::TZipExtractResult r = vx::ZipExtract(archive, work);
    EXPECT_EQ(r.Extracted, QStringList{"ok.txt"});
    EXPECT_EQ(r.Refused.size(), 6);
    EXPECT_EQ(ReadFile(outside), "untouched");
    EXPECT_FALSE(QFileInfo::exists(absolute));
    EXPECT_FALSE(QFileInfo(work + "/ok.txt").isSymLink());
    EXPECT_EQ(ReadFile(work + "/ok.txt"), "ok.txt");
    EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"ok.txt"});
}

TEST(ZipFile, DamagedArchivesRaise) {
    QTemporaryDir dir;
    const QString junk = dir.path() + "/junk.qwp";
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i)
        bytes.append(char((i * 7919) & 0xFF));
    WriteFile(junk, bytes);
    EXPECT_THROW(vx::ZipEntryNames(junk), vx::ZipError);
    EXPECT_THROW(vx::ZipExtract(junk, dir.path()), vx::ZipError);
    EXPECT_THROW(vx::ZipEntryNames(dir.path() + "/missing.qwp"), vx::ZipError);

    // A truncated real archive.
    const QString src = dir.path() + "/src";
    QDir().mkpath(src);
    WriteFile(src + "/a.dat", QByteArray(50000, 'x'));
    const QString good = dir.path() + "/good.qwp";
    vx::ZipFolderFiles(src, good);
    QByteArray whole = ReadFile(good);
    WriteFile(dir.path() + "/cut.qwp", whole.left(whole.size() / 2));
    EXPECT_THROW(vx::ZipExtract(dir.path() + "/cut.qwp", dir.path()), vx::ZipError);
}

namespace {
// Rewrites the uncompressed size the archive states for its entries (local and central headers),
// as a hostile archive would, to test the bounds on what is stated and on what really comes.
void StateEntrySize(const QString& archive, uint32_t size) {
    QByteArray b = ReadFile(archive);
    auto put = [&](qsizetype at) {
        for (int k = 0; k < 4; ++k)
            b[at + k] = char((size >> (8 * k)) & 0xFF);
    };
    for (qsizetype i = b.indexOf("PK\x03\x04"); i >= 0; i = b.indexOf("PK\x03\x04", i + 4))
        put(i + 22);
    for (qsizetype i = b.indexOf("PK\x01\x02"); i >= 0; i = b.indexOf("PK\x01\x02", i + 4))
        put(i + 24);
    WriteFile(archive, b);
}
} // namespace

TEST(ZipFile, BoundsRefuseBombsAndRemoveWhatWasWritten) {
    QTemporaryDir dir;
    const QString src = dir.path() + "/src", work = dir.path() + "/work";
    QDir().mkpath(src);
    QDir().mkpath(work);
    WriteFile(src + "/a.dat", "first entry");
    WriteFile(src + "/bomb.bin", QByteArray(5 << 20, '\0')); // 5 MiB of zeros deflate to a few KiB
    const QString archive = dir.path() + "/bomb.qwp";
    vx::ZipFolderFiles(src, archive);
    EXPECT_LT(QFileInfo(archive).size(), 64 * 1024);

    // The stated size over the bound: refused before anything is written.
    vx::TZipLimits limits;
    limits.MaxEntryBytes = 1 << 20;
    try {
        vx::ZipExtract(archive, work, {}, {}, limits);
        ADD_FAILURE() << "the bomb was extracted";
    } catch (const vx::ZipLimitError& e) {
        EXPECT_NE(std::string(e.what()).find("bomb.bin"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(QDir(work).isEmpty());
    // Only the entries asked for are looked at.
    EXPECT_EQ(vx::ZipExtract(archive, work, {"a.dat"}, {}, limits).Extracted, QStringList{"a.dat"});
    QFile::remove(work + "/a.dat");

    // An entry that states 2 GiB is refused without writing, whatever the data.
    const QString stated = dir.path() + "/stated.qwp";
    QFile::copy(archive, stated);
    StateEntrySize(stated, 0x80000000u);
    limits.MaxEntryBytes = vx::ZipEntryBoundFor(QFileInfo(stated).size());
    EXPECT_THROW(vx::ZipExtract(stated, work, {}, {}, limits), vx::ZipLimitError);
    EXPECT_TRUE(QDir(work).isEmpty());

    // An entry that states a small size but keeps coming is stopped, and nothing stays.
    const QString lying = dir.path() + "/lying.qwp";
    QFile::copy(archive, lying);
    StateEntrySize(lying, 100);
    limits.MaxEntryBytes = 1 << 20;
    EXPECT_THROW(vx::ZipExtract(lying, work, {}, {}, limits), vx::ZipError);
    EXPECT_TRUE(QDir(work).isEmpty());
}

TEST(ZipFile, EntryBoundFollowsTheArchiveSize) {
    const int64_t MiB = int64_t(1) << 20;
    EXPECT_EQ(vx::ZipEntryBoundFor(0), 64 * MiB);
    EXPECT_EQ(vx::ZipEntryBoundFor(2 * MiB), 200 * MiB);
    EXPECT_EQ(vx::ZipEntryBoundFor(20 * MiB), 1024 * MiB);
    EXPECT_EQ(vx::ZipEntryBoundFor(INT64_MAX), 1024 * MiB);
}

TEST(ZipFile, LeftoversOfAnInterruptedBuildGoAtTheNextBuild) {
    QTemporaryDir dir;
    const QString src = dir.path() + "/src";
    QDir().mkpath(src);
    WriteFile(src + "/a.dat", "a");
    const QString target = dir.path() + "/p1.qwp";
    const QStringList stale{".p1.qwp.0badc0de.part", ".p1.qwp.12345678.part.Xy12Ab"};
    for (const QString& s : stale)
        WriteFile(dir.path() + "/" + s, QByteArray(1000, 'x'));
    // Files that only look alike, of another project or not of our making, stay.
    const QStringList kept{".p2.qwp.0badc0de.part", ".p1.qwp.notahex1.part", "p1.qwp.0badc0de.part"};
    for (const QString& s : kept)
        WriteFile(dir.path() + "/" + s, "keep");
    vx::ZipFolderFiles(src, target);
    for (const QString& s : stale)
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/" + s)) << s.toStdString();
    for (const QString& s : kept)
        EXPECT_TRUE(QFileInfo::exists(dir.path() + "/" + s)) << s.toStdString();
    EXPECT_TRUE(QFileInfo::exists(target));
}

namespace {

// CRC of every entry.
std::map<std::string, uint32_t> Crcs(const QString& archive) {
    std::map<std::string, uint32_t> out;
    for (const auto& [name, st] : Stats(archive))
        out[name] = st.crc;
    return out;
}

TEST(ZipFile, ReplacingEntriesKeepsTheOthersAndFailsWithoutATrace) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/src");
    WriteFile(dir.path() + "/src/keep.txt", QByteArray(5000, 'k'));
    WriteFile(dir.path() + "/src/photo.jpg", QByteArray(3000, 'p'));
    WriteFile(dir.path() + "/src/old.dat", "old");
    const QString archive = dir.path() + "/a.zip";
    vx::ZipFolderFiles(dir.path() + "/src", archive);
    const auto before = Crcs(archive);

    vx::ZipReplaceEntries(archive, {{"old.dat", "new"}, {"added.dat", QByteArray()}});
    EXPECT_EQ(vx::ZipReadEntry(archive, "old.dat"), "new");
    EXPECT_EQ(vx::ZipReadEntry(archive, "added.dat"), "");
    const auto after = Crcs(archive);
    EXPECT_EQ(after.at("keep.txt"), before.at("keep.txt"));
    EXPECT_EQ(after.at("photo.jpg"), before.at("photo.jpg"));
    EXPECT_EQ(after.size(), 4u);

    const QByteArray bytes = ReadFile(archive);
    EXPECT_THROW(vx::ZipReplaceEntries(archive, {{"../evil", "x"}}), vx::ZipError);
    EXPECT_EQ(ReadFile(archive), bytes);
    WriteFile(dir.path() + "/plain.txt", "not an archive");
    EXPECT_THROW(vx::ZipReplaceEntries(dir.path() + "/plain.txt", {{"a", "x"}}), vx::ZipError);
    EXPECT_EQ(ReadFile(dir.path() + "/plain.txt"), "not an archive");
    EXPECT_THROW(vx::ZipReplaceEntries(dir.path() + "/missing.zip", {{"a", "x"}}), vx::ZipError);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/missing.zip"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // nothing left behind
}

} // namespace

namespace {

// What one extraction gave: its result, or its error, and the files it left.
struct TOutcome {
    QStringList Extracted, Refused;
    std::string Error; // the kind of error and its message; empty when it succeeded
    std::map<QString, QByteArray> Files;
    int64_t Total = -1, Updates = 0;
    QStringList NewFiles;
    bool OtherThread = false; // progress was reported on another thread than the caller's

    bool operator==(const TOutcome& o) const {
        // What was told of a failed extraction's entries depends on which had started.
        const bool progress =
            Error.empty() ? Updates == o.Updates && NewFiles.size() == o.NewFiles.size() : true;
        return Extracted == o.Extracted && Refused == o.Refused && Error == o.Error && Files == o.Files &&
               Total == o.Total && progress && !OtherThread && !o.OtherThread;
    }
};

TOutcome Extract(const QString& Archive, const QString& Folder, int Threads,
                 const vx::TZipLimits& Limits = {}, const QStringList& Only = {}) {
    TOutcome o;
    const std::thread::id caller = std::this_thread::get_id();
    auto progress = [&](vx::ZipProgressKind k, const QString& name, int64_t size) {
        if (std::this_thread::get_id() != caller) o.OtherThread = true;
        if (k == vx::ZipProgressKind::TotalSize2Process) o.Total = size;
        if (k == vx::ZipProgressKind::ProgressUpdate) o.Updates += size;
        if (k == vx::ZipProgressKind::NewFile) o.NewFiles << name;
    };
    try {
        const vx::TZipExtractResult r = vx::ZipExtract(Archive, Folder, Only, progress, Limits, Threads);
        o.Extracted = r.Extracted;
        o.Refused = r.Refused;
    } catch (const vx::ZipLimitError& e) {
        o.Error = std::string("limit: ") + e.what();
    } catch (const vx::ZipError& e) {
        o.Error = std::string("zip: ") + e.what();
    }
    for (const QString& f : QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        o.Files[f] = ReadFile(Folder + "/" + f);
    return o;
}

// Rewrites the uncompressed size the archive states for one entry (local and central header).
void StateSizeOf(const QString& Archive, const QByteArray& Name, uint32_t Size) {
    QByteArray b = ReadFile(Archive);
    auto put = [&](qsizetype at) {
        for (int k = 0; k < 4; ++k)
            b[at + k] = char((Size >> (8 * k)) & 0xFF);
    };
    for (qsizetype i = b.indexOf("PK\x03\x04"); i >= 0; i = b.indexOf("PK\x03\x04", i + 4))
        if (b.mid(i + 30, Name.size()) == Name) put(i + 22);
    for (qsizetype i = b.indexOf("PK\x01\x02"); i >= 0; i = b.indexOf("PK\x01\x02", i + 4))
        if (b.mid(i + 46, Name.size()) == Name) put(i + 24);
    WriteFile(Archive, b);
}

// Flips one byte of the archive inside the first place where Marker stands.
void Damage(const QString& Archive, const QByteArray& Marker) {
    QByteArray b = ReadFile(Archive);
    const qsizetype at = b.indexOf(Marker);
    ASSERT_GE(at, 0);
    b[at + Marker.size() / 2] = char(b[at + Marker.size() / 2] ^ 0x5A);
    WriteFile(Archive, b);
}

} // namespace

// Extracting on several threads leaves the same files, gives the same result and progress totals,
// and throws the same error (the first failing entry's in archive order) as one thread, with
// progress told on the caller's thread only.
TEST(ZipFile, ExtractingSideBySideGivesWhatOneThreadGives) {
    QTemporaryDir dir;
    const QString src = dir.path() + "/src";
    QDir().mkpath(src);
    QByteArray points, noise;
    std::mt19937 rng(7);
    while (points.size() < 2 * 1024 * 1024)
        points += QByteArray::number(int(rng() % 3000)) + char(rng() % 4);
    while (noise.size() < 300 * 1024)
        noise += char(rng());
    const std::map<QString, QByteArray> files = {
        {"FreePts_0.dat", points},
        {"EM_0.dat", QByteArray(4000, 'e')},
        {"w_1.jpg", noise},
        {"w_2.jpg", "STOREDPICTUREBYTES-" + QByteArray(5000, 'p')},
        {"Notes.inx", "w_1.jpg\r\nw_2.jpg\r\n"},
        {"EDSub_0.dat", ""},
    };
    for (const auto& [name, bytes] : files)
        WriteFile(src + "/" + name, bytes);
    const QString good = dir.path() + "/good.qwp";
    vx::ZipFolderFiles(src, good);

    // A stored picture whose bytes no longer match their CRC; a deflated entry with a damaged
    // stream; both at once (the entry first in the archive is the one named).
    const QString badPicture = dir.path() + "/badpicture.qwp", badPoints = dir.path() + "/badpoints.qwp",
                  both = dir.path() + "/both.qwp";
    for (const QString& f : {badPicture, badPoints, both})
        QFile::copy(good, f);
    Damage(badPicture, "STOREDPICTUREBYTES");
    const QByteArray packedPoints = [&] {
        QByteArray b = ReadFile(good);
        const qsizetype at = b.indexOf("FreePts_0.dat") + 13 + 30000;
        return b.mid(at, 16);
    }();
    Damage(badPoints, packedPoints);
    Damage(both, "STOREDPICTUREBYTES");
    Damage(both, packedPoints);

    // An entry stating a small size but holding 5 MiB, and one stating more than the bound (beside
    // an entry large enough to be extracted on a thread of its own).
    QDir().mkpath(dir.path() + "/bombsrc");
    WriteFile(dir.path() + "/bombsrc/a.dat", "first entry");
    WriteFile(dir.path() + "/bombsrc/bomb.bin", QByteArray(5 << 20, '\0'));
    WriteFile(dir.path() + "/bombsrc/noise.dat", noise + noise + noise + noise);
    WriteFile(dir.path() + "/bombsrc/z.dat", "last entry");
    const QString lying = dir.path() + "/lying.qwp", stated = dir.path() + "/stated.qwp";
    vx::ZipFolderFiles(dir.path() + "/bombsrc", lying);
    QFile::copy(lying, stated);
    StateSizeOf(lying, "bomb.bin", 100);
    StateSizeOf(stated, "bomb.bin", 0x80000000u);
    vx::TZipLimits bound;
    bound.MaxEntryBytes = 4 << 20;

    const QString hostile = dir.path() + "/hostile.qwp";
    WriteRawArchive(hostile, {"../victim", "a.txt", "dir/", "b.txt", "..", "c.txt"});
    const QString twice = dir.path() + "/twice.qwp";
    {
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(twice).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        // libzip adds no second entry of a name: the first is renamed in the bytes afterwards.
        ASSERT_GE(zip_file_add(za, "samX.txt", zip_source_buffer(za, "older", 5, 0), 0), 0);
        ASSERT_GE(zip_file_add(za, "same.txt", zip_source_buffer(za, "newer", 5, 0), 0), 0);
        ASSERT_GE(zip_file_add(za, "other.txt", zip_source_buffer(za, "x", 1, 0), 0), 0);
        ASSERT_EQ(zip_close(za), 0);
        WriteFile(twice, ReadFile(twice).replace("samX.txt", "same.txt"));
    }

    const struct {
        const char* Case;
        QString Archive;
        vx::TZipLimits Limits;
        QStringList Only;
        const char* ErrorNames; // part of the error both must give; nullptr: none
    } cases[] = {
        {"good", good, {}, {}, nullptr},
        {"only some", good, {}, {"Notes.inx", "w_2.jpg", "FreePts_0.dat", "missing"}, nullptr},
        {"damaged picture", badPicture, {}, {}, "Cannot extract w_2.jpg"},
        {"damaged points", badPoints, {}, {}, "FreePts_0.dat"},
        {"both damaged", both, {}, {}, nullptr},
        {"lying size", lying, bound, {}, "bomb.bin"},
        {"stated size", stated, bound, {}, "bomb.bin"},
        {"hostile names", hostile, {}, {}, nullptr},
        {"one name twice", twice, {}, {}, nullptr},
    };
    int folder = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const QString one = dir.path() + QStringLiteral("/out%1").arg(folder++);
        const QString four = dir.path() + QStringLiteral("/out%1").arg(folder++);
        QDir().mkpath(one);
        QDir().mkpath(four);
        const TOutcome a = Extract(c.Archive, one, 1, c.Limits, c.Only);
        const TOutcome b = Extract(c.Archive, four, 4, c.Limits, c.Only);
        EXPECT_TRUE(a == b) << a.Error << " | " << b.Error << " | " << a.Files.size() << " files, "
                            << b.Files.size() << " files";
        if (a.Error.empty()) {
            EXPECT_EQ(QSet<QString>(a.NewFiles.begin(), a.NewFiles.end()),
                      QSet<QString>(b.NewFiles.begin(), b.NewFiles.end()));
        }
        if (c.ErrorNames) {
            EXPECT_NE(b.Error.find(c.ErrorNames), std::string::npos) << b.Error;
        }
        if (!b.Error.empty()) {
            EXPECT_TRUE(b.Files.empty());
        }
    }

    // The good archive comes out whole; of an archive with two faults the first entry's is told.
    const TOutcome whole = Extract(good, dir.path() + "/out0", 4);
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(whole.Files.at(name), bytes) << name.toStdString();
    EXPECT_EQ(whole.Updates, whole.Total);
    const QStringList order = vx::ZipEntryNames(both);
    const bool pointsFirst = order.indexOf("FreePts_0.dat") < order.indexOf("w_2.jpg");
    QDir().mkpath(dir.path() + "/outboth");
    const TOutcome fault = Extract(both, dir.path() + "/outboth", 4);
    EXPECT_NE(fault.Error.find(pointsFirst ? "FreePts_0.dat" : "w_2.jpg"), std::string::npos) << fault.Error;
    const TOutcome newer = Extract(twice, dir.path() + "/out0", 4);
    EXPECT_EQ(newer.Files.at("same.txt"), "newer");
}
