/*
 * Fetches update descriptors over HTTP, turns the server section of one into ServerList.dat, and
 * reads that list back. DownloadDescriptor() delivers the raw bytes; StoreServerListSection()
 * parses them as an INI file and rewrites the list; ReadServerListFile() and ServerOfLine() take a
 * server out of it again. IsUpdateServerAddress() is applied both when the list is written and
 * when a line is used, so an entry edited into the file by hand is checked too. List writes share
 * one mutex; reading takes no lock.
 */
#include "whiteboard/documents/update_check.h"

#include "platform/codepage.h"
#include "platform/httpfetch.h"
#include "platform/inifile.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

const QString kListName = QStringLiteral("ServerList.dat");

// One request of a descriptor download; the HTTP status, or 0 when the server gave no answer in
// time. A server that stalls must not hold the check: 3 s per request, as a read time-out.
long Request(const QByteArray& Url, bool Head, QByteArray* Body, const std::atomic<bool>* Cancel) {
    vx::THttpRequest request;
    request.Url = Url;
    request.Head = Head;
    request.TimeoutMs = 3000;
    request.Cancel = Cancel;
    vx::THttpResult answer = vx::HttpFetch(request);
    // Without a completed answer Body stays as the caller left it.
    if (!answer.Completed) return 0;
    if (Body) *Body = std::move(answer.Body);
    return answer.Status;
}

// Two checks may end at the same moment; their list writes follow one another.
std::mutex& ListMutex() {
    static std::mutex m;
    return m;
}

} // namespace

// Several identifiers may share one code: 3079 gives "DEU" like 1031, while 1033 is in no row and
// falls through to "ENU".
QString UpdateLanguageSection(int LanguageID) {
    struct TEntry {
        const char* Code;
        std::initializer_list<int> Ids;
    };
    static const TEntry table[] = {
        {"BGR", {1026}},
        {"DAN", {1030}},
        {"DEU", {1031, 2055, 3079, 4103, 5127}},
        {"ESN", {1034,  2058,  3082,  4106,  5130,  6154,  7178,  8202,  9226,  10250, 11274,
                 12298, 13322, 14346, 15370, 16394, 17418, 18442, 19466, 20490, 21514}},
        {"FRA", {1036, 2060, 3084, 4108, 5132, 6156}},
        {"ITA", {1040, 2064}},
        {"JPN", {1041}},
        {"KOR", {1042}},
        {"PLK", {1045}},
        {"PTB", {1046, 2070}},
        {"RUS", {1049}},
        {"IND", {1057}},
        {"LTH", {1063}},
        {"MNN", {1104}},
        {"CHS", {2052, 4100}},
    };
    for (const TEntry& e : table)
        for (int id : e.Ids)
            if (id == LanguageID) return QString::fromLatin1(e.Code);
    return QStringLiteral("ENU");
}

bool IsUpdateServerAddress(const QString& Address) {
    if (Address.isEmpty() || Address.size() > 2047) return false;
    // Looks at the raw text before QUrl parses it, because this same text, not the parsed form, is
    // what gets stored and requested.
    for (QChar ch : Address)
        if (ch.unicode() <= 0x20 || ch.unicode() == 0x7F || ch == QLatin1Char('"')) return false;
    const QUrl url(Address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString ServerListPath() {
    const QString program = vx::ProgramFolder();
    // An existing list is not looked for: the folder's write permission alone decides the place,
    // for reading and writing alike.
    if (QFileInfo(program).isWritable()) return QDir(program).filePath(kListName);
    const QString data =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vantorix");
    QDir().mkpath(data);
    return QDir(data).filePath(kListName);
}

QStringList ReadServerList() {
    return ReadServerListFile(ServerListPath());
}

QStringList ReadServerListFile(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        QByteArray line = raw;
        // Takes files with LF or CR LF line ends. Empty lines are dropped, so an index counts the
        // filled lines.
        if (line.endsWith('\r')) line.chop(1);
        if (!line.isEmpty()) lines << vx::AnsiToUnicode(line);
    }
    return lines;
}

QString ServerOfLine(const QStringList& Lines, int Index) {
    if (Index < 0 || Index >= Lines.size()) return {};
    // A line without ";" is taken whole as the server.
    QString server = Lines[Index].section(QLatin1Char(';'), 0, 0);
    while (server.startsWith(QLatin1Char(' ')))
        server.remove(0, 1);
    return IsUpdateServerAddress(server) ? server : QString();
}

TDownloadOutcome DownloadDescriptor(const QString& Address, QByteArray& Body,
                                    const std::atomic<bool>* Cancel) {
    Body.clear();
    const QByteArray url = Address.toUtf8();
    const long head = Request(url, true, nullptr, Cancel);
    // The HEAD request settles a missing file or a dead server first, and the GET is then not
    // sent. Statuses below 400 count as success.
    if (head == 0) return TDownloadOutcome::NoAnswer;
    if (head >= 400) return TDownloadOutcome::HttpError;
    const long get = Request(url, false, &Body, Cancel);
    if (get == 0) return TDownloadOutcome::NoAnswer;
    if (get >= 400) return TDownloadOutcome::HttpError;
    return TDownloadOutcome::Ok;
}

bool StoreServerList(const QByteArray& Descriptor, int LanguageID) {
    return StoreServerListSection(Descriptor, UpdateLanguageSection(LanguageID), ServerListPath());
}

bool StoreServerListSection(const QByteArray& Descriptor, const QString& section, const QString& path) {
    vx::TIniFile ini;
    ini.LoadFromBytes(Descriptor);
    const int count = ini.ReadInteger(section, QStringLiteral("Count"), 0);
    // Taken after the parse, which works on local data, and held over both the removal and the
    // rewrite.
    std::lock_guard<std::mutex> lock(ListMutex());
    // A missing section or key also reads as 0, so a descriptor without the language's section
    // removes the list.
    if (count <= 0) {
        QFile::remove(path);
        return true;
    }
    // The count comes from the server: only the entries the list really holds are walked, in
    // their numbered order, so an absurd count costs no more than the list's own length.
    std::vector<int> numbers;
    for (const QString& key : ini.ReadSection(section)) {
        if (!key.startsWith(QLatin1String("Server"), Qt::CaseInsensitive)) continue;
        bool ok = false;
        const int n = key.mid(6).toInt(&ok);
        // With Count 3, "Server2" gives 2, while "Server0", "Server4", "Server+2" and "ServerX"
        // are passed over.
        if (ok && n >= 1 && n <= count && !key.mid(6).startsWith(QLatin1Char('+'))) numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    // "Server2" and "Server02" both give 2; without this step the entry would be written twice.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QByteArray text;
    for (int n : numbers) {
        const QString server = ini.ReadString(section, QStringLiteral("Server%1").arg(n), QString());
        const QString alias = ini.ReadString(section, QStringLiteral("Alias%1").arg(n), QString());
        // A list from the network names only web addresses; anything else is left out.
        if (!IsUpdateServerAddress(server)) continue;
        text += vx::UnicodeToAnsi(server + QLatin1Char(';') + alias) + "\r\n";
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(text);
    // commit() also fails when the write before it failed, so that result needs no check of its
    // own.
    return out.commit();
}

QString UpgradeVersion(const QByteArray& Descriptor) {
    vx::TIniFile ini;
    ini.LoadFromBytes(Descriptor);
    return ini.ReadString(QStringLiteral("Update"), QStringLiteral("NewVersion"), QString());
}
