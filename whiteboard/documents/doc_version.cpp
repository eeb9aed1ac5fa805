/*
 * Turns a version text into four integers and sorts them into a format generation.
 * ClassifyDocVersion relies on VersionParts to throw for malformed text, so NotRecognised means a
 * well-formed version that no rule matches.
 */
#include "whiteboard/documents/doc_version.h"

#include <QStringList>

std::array<long long, 4> VersionParts(const QString& Version) {
    // The fourth part runs to the end of the text (a fifth dot belongs to it).
    QStringList parts;
    QString rest = Version;
    // All three dots are required: "4.1.18" throws. "4.3.1.22.5" leaves "22.5" as the fourth part,
    // which then fails as an integer.
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0) throw EDocVersionError(QStringLiteral("'%1' is not a valid version").arg(Version));
        parts << rest.left(dot);
        rest = rest.mid(dot + 1);
    }
    parts << rest;
    std::array<long long, 4> v{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toLongLong(&ok);
        if (!ok || parts[i].trimmed().isEmpty())
            throw EDocVersionError(QStringLiteral("'%1' is not a valid integer value").arg(parts[i]));
    }
    return v;
}

TDocGeneration ClassifyDocVersion(const QString& Version) {
    const std::array<long long, 4> v = VersionParts(Version);
    const long long major = v[0], minor = v[1], build = v[2], revision = v[3];
    TDocGeneration g = TDocGeneration::NotRecognised;
    if (major == 4 && minor == 1 && build == 18 && revision >= 1) g = TDocGeneration::Old1;
    if (major == 4 && minor == 2) g = TDocGeneration::Old2;
    if (major == 4 && minor >= 3) g = TDocGeneration::Current;
    if (major == 4 && minor == 3 && revision <= 22) g = TDocGeneration::Early43;
    return g;
}
