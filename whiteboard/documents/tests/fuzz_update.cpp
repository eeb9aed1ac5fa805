// libFuzzer target: any bytes as a downloaded server list or upgrade descriptor, through what the
// update check of the board and of the player does with them: the list's section stored as
// ServerList.dat (or the file deleted), that file read back line by line into servers, and the
// new version read from the descriptor. The first byte chooses the section; a refused store
// leaves the old list and no temporary file.
#include "platform/testing/fuzz_support.h"
#include "whiteboard/documents/update_check.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const vx::fuzz::TScratch& scratch = vx::fuzz::TScratch::Get();
    scratch.Fresh();
    static const int kLanguages[] = {1033, 1031, 1036, 1040, 1041, 2052, 1028, 1049};
    const QString section = UpdateLanguageSection(kLanguages[data[0] % 8]);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString list = scratch.Work() + QStringLiteral("ServerList.dat");
    const QByteArray before = "http://old.example/;Old\r\n";
    {
        QFile f(list);
        if (!f.open(QIODevice::WriteOnly)) return 0;
        f.write(before);
    }
    const bool stored = StoreServerListSection(bytes, section, list);
    const QStringList files =
        QDir(scratch.Work()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    vx::fuzz::Require(files.isEmpty() || files == QStringList{QStringLiteral("ServerList.dat")},
                      "storing the list leaves nothing beside it");
    if (!stored) {
        QFile f(list);
        vx::fuzz::Require(f.open(QIODevice::ReadOnly) && f.readAll() == before,
                          "a refused list keeps the old one");
    }
    // The stored list, and the bytes themselves as a list another writer left.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            QFile f(list);
            if (!f.open(QIODevice::WriteOnly)) return 0;
            f.write(bytes);
        }
        const QStringList lines = ReadServerListFile(list);
        for (int i = 0; i <= lines.size(); ++i) {
            const QString server = ServerOfLine(lines, i);
            vx::fuzz::Require(server.isEmpty() || IsUpdateServerAddress(server),
                              "a listed server is an address");
        }
    }
    const QString version = UpgradeVersion(bytes);
    vx::fuzz::Require(!version.contains(QLatin1Char('\n')) && !version.contains(QLatin1Char('\r')),
                      "a version is one line");
    scratch.CheckNothingOutside();
    return 0;
}
