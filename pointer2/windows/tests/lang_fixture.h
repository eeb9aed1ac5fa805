// A program folder with an English language file of the pointer program, so that the windows
// show texts that tests can tell apart ("T1", "M17", ...).
#pragma once

#include "pointer2/lang/language_tables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace p2test {

class LanguageFolder {
  public:
    // Every text reads as its own key, e.g. [TRAY ICON MENU] T3=T3.
    explicit LanguageFolder(bool withScribora = false) {
        QByteArray text;
        auto section = [&](const char* name, const char* prefix, int count) {
            text += QByteArray("[") + name + "]\n";
            for (int i = 1; i <= count; ++i)
                text +=
                    QByteArray(prefix) + QByteArray::number(i) + "=" + prefix + QByteArray::number(i) + "\n";
        };
        section("TRAY ICON MENU", "T", 11);
        section("CONFIGURATION", "C", 28);
        section("CALIBRATION WINDOW", "CW", 3);
        section("MESSAGEBOX", "M", 20);
        setUp(text, withScribora);
    }
    // An English file of the given contents.
    explicit LanguageFolder(const QByteArray& english) { setUp(english, false); }
    // The English file the program ships.
    static QByteArray shippedEnglish() {
        QFile f(qEnvironmentVariable("VX_SOURCE_DIR") + QStringLiteral("/assets/Language/Lucetra2/ENU.lng"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ~LanguageFolder() {
        if (old_.isEmpty())
            qunsetenv("VANTORIX_HOME");
        else
            qputenv("VANTORIX_HOME", old_);
    }
    QString path() const { return dir_.path(); }

  private:
    void setUp(const QByteArray& english, bool withScribora) {
        QDir(dir_.path()).mkpath(QStringLiteral("Language/Lucetra2"));
        write(QStringLiteral("Language/Lucetra2/ENU.lng"), english);
        QByteArray names("[Language]\n");
        for (int i = 1; i <= 23; ++i)
            names += "L" + QByteArray::number(i) + "=Language " + QByteArray::number(i) + "\n";
        write(QStringLiteral("Language/Lucetra2/LangIndex.lng"), names);
        if (withScribora) {
            write(QStringLiteral("Scribora"), "#!/bin/sh\n");
            QFile::setPermissions(dir_.path() + QStringLiteral("/Scribora"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        old_ = qgetenv("VANTORIX_HOME");
        qputenv("VANTORIX_HOME", dir_.path().toLocal8Bit());
        vx::p2::LanguageTables::load(7); // English
    }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(dir_.path() + QLatin1Char('/') + name);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
    QTemporaryDir dir_;
    QByteArray old_;
};

} // namespace p2test
