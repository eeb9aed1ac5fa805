/*
 * Moves the board's settings between an ini file and a TInfo record. Reading builds a record of
 * defaults first, then takes the keys one by one with those defaults and clamps numbers to their
 * ranges. Writing uses the same section and key names, but takes the window position, the gesture
 * mark and, in multi-user mode, the tool position from TConfigBoardState. The pen width and the
 * gallery list live beside the record and are passed separately both ways. ReadConfig has to run
 * before WriteConfig, which would otherwise store whatever the program-wide variables then hold
 * over the user's settings.
 */
#include "whiteboard/documents/settings_file.h"

#include "platform/inifile.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

QStringList UserGalleryList;

namespace {

const QString kConfigFileName = QStringLiteral("Config.ini");
// Bounds of values without a documented range: list indexes and window positions.
constexpr int kMaxIndex = 9999;
constexpr int kFarOff = 100000;

QString WithSlash(const QString& folder) {
    // An empty folder stays empty; a slash added to it would point at the root of the file system.
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

QString S(const vx::TIniFile& ini, const char* section, const char* key, const QString& def) {
    return ini.ReadString(QLatin1StringView(section), QLatin1StringView(key), def);
}
int I(const vx::TIniFile& ini, const char* section, const char* key, int def) {
    return ini.ReadInteger(QLatin1StringView(section), QLatin1StringView(key), def);
}
// A number kept to the range its users can handle: a hand-edited or damaged file must not make
// a stroke a billion pixels wide or index past a table.
int I(const vx::TIniFile& ini, const char* section, const char* key, int def, int lo, int hi) {
    // The default is clamped as well as the stored number. For a range of 1 to 10, a stored 0
    // gives 1 and a stored 25 gives 10.
    return std::clamp(I(ini, section, key, def), lo, hi);
}
bool B(const vx::TIniFile& ini, const char* section, const char* key, bool def) {
    return ini.ReadBool(QLatin1StringView(section), QLatin1StringView(key), def);
}

} // namespace

TConfigBoardState ConfigBoardStateOf(const TInfo& Info) {
    TConfigBoardState b;
    b.FloatingLeft = Info.FloatingX;
    b.FloatingTop = Info.FloatingY;
    b.GestureChecked = Info.GestureMode;
    // Clamped before the cast, so the enum holds nothing outside fpNone to fpMulti whatever the
    // record says.
    b.ToolPosition = static_cast<TToolPosition>(std::clamp<int32_t>(Info.ToolPos, fpNone, fpMulti));
    b.PreMultiToolPosition = b.ToolPosition;
    return b;
}

QString ConfigFilePath() {
    return ProgramDocumentsFolder() + kConfigFileName;
}

void ReadConfigFrom(const QString& ProgramFolder, int ScreenWidth, TInfo& Info, QStringList& GalleryList,
                    int32_t& PenWidth) {
    const QString base = WithSlash(ProgramFolder);
    // Folders that cannot be made are left alone; the documents folder itself is made too,
    // since a desktop without one would otherwise never keep its settings.
    QDir().mkpath(base);
    // mkdir makes a single level, so base must exist by now. A folder already there makes it
    // return false, which is ignored.
    QDir().mkdir(base + ProjectFolderName);
    QDir().mkdir(base + ContentsFolderName);

    // A complete record of defaults: when a key read below is missing, its field gets the value
    // from here rather than keeping what Info held before.
    const TInfo d = DefaultConfigInfo(base, ScreenWidth);
    const vx::TIniFile ini(base + kConfigFileName);

    Info.FloatingX = I(ini, "Position", "FloatingX", d.FloatingX, -kFarOff, kFarOff);
    Info.FloatingY = I(ini, "Position", "FloatingY", d.FloatingY, -kFarOff, kFarOff);
    Info.UseDual = B(ini, "Position", "UseDual", d.UseDual);

    Info.UserGallery = S(ini, "Gallery", "User", d.UserGallery);
    // Info keeps the raw text while the list gets the split entries. Nothing here carries later
    // edits of the list back to Info.UserGallery.
    GalleryList = SplitGalleryValue(Info.UserGallery);

    Info.DocFolder = S(ini, "Folder", "DocFolder", d.DocFolder);
    Info.SaveNote = S(ini, "Folder", "SaveNote", d.SaveNote);

    Info.RecFolder = S(ini, "Record", "Folder", d.RecFolder);
    Info.AskRecName = B(ini, "Record", "Nameing", d.AskRecName);
    Info.RecName = S(ini, "Record", "Name", d.RecName);
    Info.ContentsType = I(ini, "Record", "ContentsType", d.ContentsType, 0, 3);
    Info.VideoDevice = I(ini, "Record", "VideoDevice", d.VideoDevice, 0, kMaxIndex);
    Info.InputType = I(ini, "Record", "InputType", d.InputType, 0, kMaxIndex);
    Info.VideoProfile = VideoProfileOrDefault(S(ini, "Record", "VideoProfile", d.VideoProfile));
    Info.AudioDevice = I(ini, "Record", "AudioDevice", d.AudioDevice, 0, kMaxIndex);
    Info.AudioProfile = S(ini, "Record", "AudioProfile", d.AudioProfile);
    Info.VideoPos = I(ini, "Record", "VideoPos", d.VideoPos, 0, 3);
    Info.UseDVAudio = B(ini, "Record", "UseDVAudio", d.UseDVAudio);

    Info.NoteColor = I(ini, "Note", "Color", d.NoteColor, 0, 16);
    Info.LogoFile = S(ini, "Note", "LogoFile", d.LogoFile);
    Info.LogoPos = I(ini, "Note", "LogoPos", d.LogoPos, 1, 9);
    Info.LogoTrans = I(ini, "Note", "LogoTrans", d.LogoTrans, 0, 255);
    Info.BGFile = S(ini, "Note", "BGFile", d.BGFile);
    Info.BGTrans = I(ini, "Note", "BGTrans", d.BGTrans, 0, 255);

    Info.PenColor = I(ini, "Pen", "Color", d.PenColor, 0, 0xFFFFFF);
    Info.PenWidth = I(ini, "Pen", "Width", d.PenWidth, 1, 10);
    Info.FPenWidth1 = I(ini, "Pen", "FPenWidth1", d.FPenWidth1, 1, 10);
    Info.FPenWidth2 = I(ini, "Pen", "FPenWidth2", d.FPenWidth2, 1, 10);
    Info.FPenWidth3 = I(ini, "Pen", "FPenWidth3", d.FPenWidth3, 1, 10);
    Info.FPenWidth4 = I(ini, "Pen", "FPenWidth4", d.FPenWidth4, 1, 10);
    Info.EraserSize = I(ini, "Pen", "EraserSize", d.EraserSize, 1, 100);
    Info.MultiInputMode = B(ini, "Pen", "MultiInputMode", d.MultiInputMode);

    Info.ConfirmAllEraser = B(ini, "Option", "Eraser", d.ConfirmAllEraser);
    Info.ConfirmRec = B(ini, "Option", "Record", d.ConfirmRec);
    Info.UsePenOnlyDrawing = B(ini, "Option", "UsePenOnlyDrawing", d.UsePenOnlyDrawing);
    Info.ShowCursor = B(ini, "Option", "ShowCursor", d.ShowCursor);
    // The current pen width starts from the clamped value; WriteConfigTo copies it the other way.
    PenWidth = Info.PenWidth;
    // 0 stays 0 here, and ConfigToolPosition turns it into floating; a stored 9 is cut to 5.
    Info.ToolPos = I(ini, "Option", "ToolPos", d.ToolPos, 0, 5);
    Info.RememberToolPos = B(ini, "Option", "RememberToolPos", d.RememberToolPos);
    Info.ShowImportMsg = B(ini, "Option", "ShowImportMsg", d.ShowImportMsg);
    Info.MultiPen = B(ini, "Option", "MultiPen", d.MultiPen);
    Info.Language = I(ini, "Option", "Language", d.Language, 0, 0xFFFF);

    Info.ServerIP = S(ini, "Upload", "ServerIP", d.ServerIP);
    Info.ServerPort = I(ini, "Upload", "ServerPort", d.ServerPort, 0, 65535);
    Info.SaveID = B(ini, "Upload", "SaveID", d.SaveID);
    Info.SavedID = S(ini, "Upload", "SavedID", d.SavedID);

    Info.UseDefaultUpdateServer = B(ini, "UpdateServer", "UseDefaultServer", d.UseDefaultUpdateServer);
    // -1 is allowed here, unlike the device indexes, whose lowest value is 0.
    Info.UpdateServerIndex = I(ini, "UpdateServer", "ServerIndex", d.UpdateServerIndex, -1, kMaxIndex);
    // Set up by whoever installs the boards, so only read: a file without them keeps the defaults.
    Info.BuiltInUpdateServer = S(ini, "UpdateServer", "BuiltInServer", d.BuiltInUpdateServer);
    Info.OskProgram = S(ini, "Option", "OnScreenKeyboard", d.OskProgram);

    Info.GestureMode = B(ini, "Option", "GestureMode", d.GestureMode);
    // The spotlight and curtain values are written but never read back.
}

bool WriteConfigTo(const QString& ProgramFolder, TInfo& Info, const QStringList& GalleryList,
                   int32_t PenWidth, const TConfigBoardState& Board) {
    // Opened on the existing file, so keys not set below survive, among them BuiltInServer and
    // OnScreenKeyboard, which are read but not written.
    vx::TIniFile ini(WithSlash(ProgramFolder) + kConfigFileName);
    // These three lambdas hide the reader helpers of the same names inside this function, so the
    // lines below mirror those of ReadConfigFrom with a value in place of a default.
    const auto S = [&](const char* section, const char* key, const QString& v) {
        ini.WriteString(QLatin1StringView(section), QLatin1StringView(key), v);
    };
    const auto I = [&](const char* section, const char* key, int v) {
        ini.WriteInteger(QLatin1StringView(section), QLatin1StringView(key), v);
    };
    const auto B = [&](const char* section, const char* key, bool v) {
        ini.WriteBool(QLatin1StringView(section), QLatin1StringView(key), v);
    };

    // The window's present place is saved; Info.FloatingX and Info.FloatingY keep the values they
    // had.
    I("Position", "FloatingX", Board.FloatingLeft);
    I("Position", "FloatingY", Board.FloatingTop);
    B("Position", "UseDual", Info.UseDual);

    // The list is the source here, not Info.UserGallery, so additions and removals made during the
    // session are saved.
    S("Gallery", "User", JoinGalleryList(GalleryList));

    S("Folder", "DocFolder", Info.DocFolder);
    S("Folder", "SaveNote", Info.SaveNote);

    S("Record", "Folder", Info.RecFolder);
    B("Record", "Nameing", Info.AskRecName);
    S("Record", "Name", Info.RecName);
    I("Record", "ContentsType", Info.ContentsType);
    I("Record", "VideoDevice", Info.VideoDevice);
    I("Record", "InputType", Info.InputType);
    S("Record", "VideoProfile", Info.VideoProfile);
    I("Record", "AudioDevice", Info.AudioDevice);
    S("Record", "AudioProfile", Info.AudioProfile);
    I("Record", "VideoPos", Info.VideoPos);
    B("Record", "UseDVAudio", Info.UseDVAudio);

    I("Spot", "Color", Info.SpotColor);
    I("Spot", "Trans", Info.SpotTrans);
    I("Spot", "Size", Info.SpotSize);
    I("Warp", "Color", Info.WarpColor);
    I("Warp", "Trans", Info.WarpTrans);

    I("Note", "Color", Info.NoteColor);
    S("Note", "LogoFile", Info.LogoFile);
    I("Note", "LogoPos", Info.LogoPos);
    I("Note", "LogoTrans", Info.LogoTrans);
    S("Note", "BGFile", Info.BGFile);
    I("Note", "BGTrans", Info.BGTrans);

    I("Pen", "Color", Info.PenColor);
    // This is the one change made to Info, and the reason it is not const.
    Info.PenWidth = PenWidth;
    I("Pen", "Width", Info.PenWidth);
    I("Pen", "FPenWidth1", Info.FPenWidth1);
    I("Pen", "FPenWidth2", Info.FPenWidth2);
    I("Pen", "FPenWidth3", Info.FPenWidth3);
    I("Pen", "FPenWidth4", Info.FPenWidth4);
    I("Pen", "EraserSize", Info.EraserSize);
    B("Pen", "MultiInputMode", Info.MultiInputMode);

    B("Option", "Eraser", Info.ConfirmAllEraser);
    B("Option", "Record", Info.ConfirmRec);
    B("Option", "UsePenOnlyDrawing", Info.UsePenOnlyDrawing);
    B("Option", "ShowCursor", Info.ShowCursor);
    // The flag itself is written whatever its value, so turning it off lasts. When it is on and
    // the multi-user panels are in force, the position from before them is stored; otherwise
    // Info.ToolPos is, not Board.ToolPosition.
    B("Option", "RememberToolPos", Info.RememberToolPos);
    // Without RememberToolPos the file keeps the position it had.
    if (Info.RememberToolPos)
        I("Option", "ToolPos",
          Board.ToolPosition == fpMulti ? int(Board.PreMultiToolPosition) : Info.ToolPos);
    B("Option", "ShowImportMsg", Info.ShowImportMsg);
    B("Option", "MultiPen", Info.MultiPen);
    I("Option", "Language", Info.Language);

    S("Upload", "ServerIP", Info.ServerIP);
    I("Upload", "ServerPort", Info.ServerPort);
    B("Upload", "SaveID", Info.SaveID);
    S("Upload", "SavedID", Info.SavedID);

    B("UpdateServer", "UseDefaultServer", Info.UseDefaultUpdateServer);
    I("UpdateServer", "ServerIndex", Info.UpdateServerIndex);

    B("Option", "GestureMode", Board.GestureChecked);

    return ini.UpdateFile();
}

void ReadConfig() {
    // primaryScreen needs a QGuiApplication. With a console application or none at all the cast
    // gives null, and 1024 serves as the width, as it does when there is no screen.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    ReadConfigFrom(ProgramDocumentsFolder(), screenWidth, ConfigInfo, UserGalleryList, CurrPenWidth);
}

bool WriteConfig(const TConfigBoardState& Board) {
    return WriteConfigTo(ProgramDocumentsFolder(), ConfigInfo, UserGalleryList, CurrPenWidth, Board);
}

// The inner loop collects one entry up to a separator, the outer one starts the next. Quotes are
// kept in the entry and only shield a semicolon. For example, a|/x; "b;c"|/y; gives two entries,
// a|/x and "b;c"|/y: the blank is skipped, the second semicolon is quoted and the last one leaves
// nothing behind it.
QStringList SplitGalleryValue(const QString& Value) {
    QStringList entries;
    const qsizetype n = Value.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (Value[i] == u' ' || Value[i] == u'\t'))
            ++i;
        QString entry;
        // Null means that no quote is open. It is declared inside the loop, so an unclosed quote
        // does not carry over into the next entry.
        QChar quote;
        for (; i < n; ++i) {
            const QChar c = Value[i];
            // Tested before the quote, so a line break ends the entry even inside an open quote.
            if (c == u'\r' || c == u'\n') break;
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u';') {
                break;
            }
            entry += c;
        }
        // CR LF passes here twice; the entry between the two is empty and is dropped below.
        if (i < n) ++i; // past the ";" or line break
        if (!entry.isEmpty()) entries << entry;
    }
    return entries;
}

QString JoinGalleryList(const QStringList& Entries) {
    // No quotes are added, so an entry holding a semicolon must already carry its own pair to come
    // back as one entry.
    return Entries.join(u';');
}

int ConfigNoteColorIndex(const TInfo& Info) {
    // Bounded by the table itself, so a record not filled by ReadConfigFrom gives an index inside
    // it too.
    return std::clamp<int32_t>(Info.NoteColor, 0, ColorTableSize - 1);
}

TToolPosition ConfigToolPosition(const TInfo& Info) {
    // 0 (no position) and anything a damaged file may hold start floating: a board without any
    // tool bar could not be used at all.
    if (Info.ToolPos >= fpBottom && Info.ToolPos <= fpFloating)
        return static_cast<TToolPosition>(Info.ToolPos);
    return fpFloating;
}
