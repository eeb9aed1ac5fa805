// The main dialog's settings, language, update check and start-up entry.
#include "pointer1/app/lucetra_dlg.h"

#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "platform/tempfolder.h"
#include "platform/winmsg/namedmutex.h"
#include "pointer1/windows/tray_icon.h"

#include "pointer1/windows/alignment_dlg.h"
#include "pointer1/windows/configuration_dlg.h"
#include "pointer1/windows/wizard.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <thread>

namespace vx::p1 {

namespace {

// Keeps the dialog's lasting state and its contact with the outside: settings file, language
// texts, update check and autostart entry. Each access builds a fresh SettingsFile from the
// edition and configPath_, so no file object is shared between calls. LoadSettings must come
// before SaveSettings, which writes nothing until then. The update check works in a thread of its
// own and hands its result back through the application's event loop to onUpdateResult, which may
// ask the user and go on to launchUpdater.
QString programFolderOf(const ShellEnvironment& env) {
    return env.programFolder.isEmpty() ? ProgramFolder() : env.programFolder;
}

bool folderWritable(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

} // namespace

// The choice is made anew at each call, so it can change when the program folder's permissions do;
// the dialog therefore calls it once, in its constructor, and keeps the path.
QString configFilePath(const Edition& edition) {
    const QString name = QLatin1String(edition.name) + QStringLiteral(".ini");
    const QString beside = ProgramFolder();
    if (folderWritable(beside)) return beside + QLatin1Char('/') + name;
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Vantorix");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

void CLucetraDlg::ChooseLanguage() {
    // Only the language id is read here. The rest waits for LoadSettings, because texts are needed
    // before the cameras have been opened.
    program_.languageId = SettingsFile(edition_, configPath_).loadLanguageId();
    language_ = chooseLanguage(program_.languageId, env_.systemLanguage);
    languageCode_ = QLatin1String(languageRow(language_).code);
    const QString all = FindPathNoCase(programFolderOf(env_), QStringLiteral("Language"));
    // Without a Language folder the edition's subfolder is not looked for, and fileFor gets an
    // empty folder.
    const QString folder = all.isEmpty() ? QString() : FindPathNoCase(all, QLatin1String(edition_.name));
    texts_.load(edition_, LanguageTexts::fileFor(folder, languageCode_));
}

void CLucetraDlg::LoadSettings() {
    SettingsFile(edition_, configPath_).load(engine_->settings(), program_, keepsSettingsInCamera());
    // Set whatever the file held; from here on SaveSettings may write.
    settingsRead_ = true;
}

void CLucetraDlg::SaveSettings() {
    // Values never read from the file (a start without a camera) must not replace the saved ones.
    if (!settingsRead_) return;
    const QSize s = screenSize();
    if (!SettingsFile(edition_, configPath_).save(*engine_, program_, s.width(), s.height()))
        qWarning("%s: the settings could not be written to %s", edition_.name, qPrintable(configPath_));
}

void CLucetraDlg::LoadCalibration() {
    // The present screen size goes along here just as it does when saving, so both sides work with
    // the same measure.
    const QSize s = screenSize();
    SettingsFile(edition_, configPath_).loadCalibration(*engine_, s.width(), s.height());
}

QString CLucetraDlg::builtInUpdateFolder() const {
    // The maker's update folder of this edition; a setting, so another server can be named.
    const QString fallback =
        QStringLiteral("https://update.vantorix.example/%1/").arg(QLatin1String(edition_.name));
    TIniStringForm form;
    const QString v =
        TIniFile(configPath_).ReadString(QStringLiteral("Update"), QStringLiteral("Folder"), fallback, form);
    // An entry that is there but empty counts as none, so the caller never gets an empty folder.
    return v.isEmpty() ? fallback : v;
}

void CLucetraDlg::StartUpdateCheck() {
    if (!env_.updateCheck) return;
    UpdateRequest r;
    r.builtInFolder = builtInUpdateFolder();
    r.selectServer = program_.selectServer;
    r.languageCode = languageCode_;
    r.current = {edition_.fileVersion[0], edition_.fileVersion[1], edition_.fileVersion[2],
                 edition_.fileVersion[3]};
    r.serverListFile = serverListFileName(edition_);
    r.upgradeFile = upgradeFileName(edition_);
    // The downloads run beside the window thread, so a slow server never holds the program up;
    // the answer comes back to the window thread.
    r.cancel = &updateCancel_;
    // The dialog may be gone when the answer arrives; the guarded pointer then reads as null.
    QPointer<CLucetraDlg> self(this);
    // Assigning to a std::thread that is still joinable ends the program, so an earlier check is
    // waited for first.
    if (updateThread_.joinable()) updateThread_.join();
    // The request is copied into the thread, but its cancel pointer still leads to a member of the
    // dialog. That holds because the destructor joins the thread before the member goes.
    updateThread_ = std::thread([self, r]() mutable {
        // PrivateTempFolder is used as a path ending in a slash, while QDir::tempPath needs one
        // added. The folder is removed when the thread function ends.
        const QString base = PrivateTempFolder();
        QTemporaryDir temp(base.isEmpty() ? QDir::tempPath() + QStringLiteral("/p1-update-XXXXXX")
                                          : base + QStringLiteral("p1-update-XXXXXX"));
        UpdateResult result;
        if (temp.isValid()) {
            QFile::setPermissions(temp.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            r.tempFolder = temp.path();
            result = runUpdateCheck(r);
        } else {
            result.fileError = true;
        }
        // Posted to the application, not to the dialog, so the pointer is tested in the window
        // thread, where the dialog cannot disappear between the test and the call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, result] {
                if (self) self->onUpdateResult(result);
            },
            Qt::QueuedConnection);
    });
}

void CLucetraDlg::onUpdateResult(const UpdateResult& result) {
    // Set even during shutdown, so that updateCheckDone() reports the end of the check in any
    // case.
    updateDone_ = true;
    if (destroyed_) return;
    serverCount_ = result.serverCount;
    aliases_ = result.aliases;
    servers_ = result.servers;
    if (result.fileError) ask(QStringLiteral("파일생성오류"), MB_ICONERROR);
    if (!result.isNew) return;
    newVersion_ = true;
    if (ask(text(QStringLiteral("M7")), MB_ICONINFORMATION | MB_YESNO) == IDYES) launchUpdater();
}

QStringList CLucetraDlg::serverAliases() const {
    return serverCount_ > 0 ? aliases_ : QStringList();
}

void CLucetraDlg::launchUpdater() {
    const QString updater = programFolderOf(env_) + QStringLiteral("/Upkeeper");
    const QString builtIn = builtInUpdateFolder();
    // One argument: the edition's digit directly followed by the built-in folder; no shell.
    const QStringList args{QString::number(edition_.updaterDigit) + builtIn};
    const bool started =
        env_.startProgram ? env_.startProgram(updater, args) : QProcess::startDetached(updater, args);
    // If the updater does not start, the update folder opens in the browser instead. The program
    // exits either way.
    if (!started) QDesktopServices::openUrl(QUrl(builtIn));
    OnCommand(command::Exit);
}

QString CLucetraDlg::startupShortcutPath(const QString& name) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + name + QStringLiteral(".desktop");
}

// Returns true only when a new entry was written. False also covers a removal and an entry that
// already exists, so it does not by itself mean failure.
bool CLucetraDlg::SetStartupShortcut(bool create, const QString& name) {
    const QString link = startupShortcutPath(name);
    if (!create) {
        QFile::remove(link);
        return false;
    }
    // An existing entry is left as it is, even if it names another program path.
    if (QFileInfo::exists(link)) return false;
    QDir().mkpath(QFileInfo(link).path());
    // The entry names the program by its path in double quotes, its special characters escaped
    // as desktop entries want them; the session starts it with no shell of ours.
    QString program = QCoreApplication::applicationFilePath();
    // The backslash must come first: a$b becomes a\$b, but with the dollar sign handled earlier
    // its new backslash would be doubled as well.
    static const char* const kSpecial[] = {"\\", "\"", "`", "$"};
    for (const char* c : kSpecial)
        program.replace(QLatin1String(c), QLatin1Char('\\') + QLatin1String(c));
    // QSaveFile puts the text under the final name only at commit(), so a failed write leaves no
    // half entry for the session to read.
    QSaveFile out(link);
    if (!out.open(QIODevice::WriteOnly)) return false;
    // The three values go in by one arg() call, so a %2 or %3 inside the name is not taken for a
    // placeholder.
    out.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nComment=%1\nExec=\"%2\"\nPath=%3\n")
                  .arg(name, program, QCoreApplication::applicationDirPath())
                  .toUtf8());
    return out.commit();
}

} // namespace vx::p1
