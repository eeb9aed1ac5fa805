/*
 * Picks the one package file of a folder that fits a processor architecture and has the newest
 * version. ChooseInstaller matches each file name against a pattern and keeps the best so far,
 * ranking candidates with CompareDebianVersions. That function splits each version into epoch,
 * upstream and revision, and ComparePart walks the two text parts in alternating runs of
 * non-digits and digits. Nothing is kept between calls but the compiled pattern.
 */
#include "setup/installer_choice.h"

#include <QDir>
#include <QRegularExpression>
#include <QSysInfo>

namespace vx::setup {

namespace {

// Character order of the non-digit parts: "~" first, then the end of the part, then letters, then
// everything else.
int Order(QChar c) {
    if (c.isDigit()) return 0;
    if (c.isLetter()) return c.unicode();
    if (c == QLatin1Char('~')) return -1;
    return c.unicode() + 256;
}

// Non-digit runs compare by Order, where the end of the text counts 0: "4.0~rc1" against "4.0"
// gives -1 against 0 and is older. No non-digit has order 0, so neither index steps over a digit
// or past the end here.
int ComparePart(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        int first = 0;
        while ((i < a.size() && !a[i].isDigit()) || (j < b.size() && !b[j].isDigit())) {
            const int ac = i < a.size() ? Order(a[i]) : 0;
            const int bc = j < b.size() ? Order(b[j]) : 0;
            if (ac != bc) return ac - bc;
            ++i;
            ++j;
        }
        while (i < a.size() && a[i] == QLatin1Char('0'))
            ++i;
        while (j < b.size() && b[j] == QLatin1Char('0'))
            ++j;
        while (i < a.size() && a[i].isDigit() && j < b.size() && b[j].isDigit()) {
            // The first differing digit decides only if both runs are equally long. For "10"
            // against "9" it is negative, but the digit left over on the left side makes the
            // result 1.
            if (!first) first = a[i].unicode() - b[j].unicode();
            ++i;
            ++j;
        }
        if (i < a.size() && a[i].isDigit()) return 1;
        if (j < b.size() && b[j].isDigit()) return -1;
        if (first) return first;
    }
    return 0;
}

struct TVersion {
    long epoch = 0;
    QString upstream, revision;
};

TVersion Split(const QString& v) {
    TVersion r;
    QString rest = v;
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon > 0) {
        r.epoch = rest.left(colon).toLong();
        rest = rest.mid(colon + 1);
    }
    const qsizetype dash = rest.lastIndexOf(QLatin1Char('-'));
    // Without a dash the revision stays empty, which ComparePart treats as equal to "0".
    if (dash >= 0) {
        r.revision = rest.mid(dash + 1);
        rest.truncate(dash);
    }
    r.upstream = rest;
    return r;
}

} // namespace

int CompareDebianVersions(const QString& A, const QString& B) {
    const TVersion a = Split(A), b = Split(B);
    if (a.epoch != b.epoch) return a.epoch < b.epoch ? -1 : 1;
    if (const int c = ComparePart(a.upstream, b.upstream)) return c;
    return ComparePart(a.revision, b.revision);
}

QString MachineArchitecture() {
    const QString cpu = QSysInfo::currentCpuArchitecture();
    if (cpu == QLatin1String("x86_64")) return QStringLiteral("amd64");
    if (cpu == QLatin1String("i386")) return QStringLiteral("i386");
    if (cpu == QLatin1String("arm64")) return QStringLiteral("arm64");
    if (cpu == QLatin1String("arm")) return QStringLiteral("armhf");
    return cpu;
}

QString ChooseInstaller(const QString& Folder, const QString& Arch) {
    static const QRegularExpression name(
        QStringLiteral("^([a-z0-9][a-z0-9.+-]*)_([^_]+)_([a-z0-9-]+)\\.deb$"));
    QString best, bestPackage, bestVersion;
    const QStringList files = QDir(Folder).entryList(QDir::Files | QDir::Readable);
    for (const QString& f : files) {
        const auto m = name.match(f);
        if (!m.hasMatch() || (m.captured(3) != Arch && m.captured(3) != QLatin1String("all"))) continue;
        const QString version = m.captured(2).replace(QLatin1String("%3a"), QLatin1String(":"));
        // The first match wins against the empty best; later ones compete on version even across
        // different package names.
        const int c = best.isEmpty() ? 1 : CompareDebianVersions(version, bestVersion);
        if (c > 0 || (c == 0 && m.captured(1) < bestPackage)) {
            best = QDir(Folder).filePath(f);
            bestPackage = m.captured(1);
            bestVersion = version;
        }
    }
    return best;
}

} // namespace vx::setup
