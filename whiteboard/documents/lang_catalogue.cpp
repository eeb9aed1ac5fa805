/*
 * Keeps two sets of texts: the constant table of English defaults and a changeable copy with the
 * texts in effect. The copy is created from the table on first use; LoadLangTexts and
 * ResetLangTexts overwrite it row by row, and LangText reads it through an index of section and
 * key. A row's position is what links the table, the copy and the index, so all three must keep
 * the same order. LangKeyTable and EnglishLanguageFileBytes work from the constant table and are
 * not affected by the language loaded.
 */
#include "whiteboard/documents/lang_catalogue.h"

#include "platform/inifile.h"

#include <QHash>
#include <QtDebug>

#include <vector>

namespace {

// The key table. Texts are spelled exactly as the program has always shown them, including
// their slips ("exit" for "exist", "Invalide", "Thinest"), since translations key on them.
constexpr TLangEntry kTable[] = {
    // Buttons of several dialogs.
    {"Common", 1, "Ok"},
    {"Common", 2, "Cancel"},
    {"Common", 4, "Close"},

    // Message-box texts.
    {"Messages", 100, "Unable to record a lecture."},
    {"Messages", 101, "Unable to record a lecture in dual display mode."},
    {"Messages", 102, "Please install Microsoft Windows Media Encoder 9 or a higher version."},
    {"Messages", 103, "Do you want to save current lecture?"},
    {"Messages", 104, "Do you want to play the recorded lecture?"},
    {"Messages", 105, "Existing file name, overwrite?"},
    {"Messages", 106, "Do you want to delete the clipart folder?"},
    {"Messages", 107, "Unable to delete the clipart folder."},
    {"Messages", 108, "Designated file folder does not exist."},
    {"Messages", 109, "Designated file folder does not exist."},
    {"Messages", 110, "Clipart folder name or directory is not filled in."},
    {"Messages", 111, "Folder for saving note is not designated."},
    {"Messages", 112, "Characters such as \\ / ; * ? \"\" < > | can not be used for folder naming."},
    {"Messages", 120, "Do you want to start recording lecture?"},
    {"Messages", 121, "Do you want to delete all?"},
    {"Messages", 122, "Do you want to delete the selected notes?"},
    {"Messages", 123, "Notes are not selected."},
    {"Messages", 124, "Unable to delete all notes.\t"},
    {"Messages", 126, "Out of magnifying range!"},
    {"Messages", 130, "Background image file does not exit in the designated folder."},
    {"Messages", 131, "Delete All notes?"},
    {"Messages", 132, "Logo image file does not exit in the designated folder."},
    {"Messages", 133, "Expanded display on your PC is detected, unable to record lecture."},
    {"Messages", 135, "Do you want to continue region capture?"},
    {"Messages", 137, "Problem happens in video device setting."},
    {"Messages", 138, "Do you want to start audio recording?"},
    {"Messages", 139, "Unable to start lecture recording."},
    {"Messages", 140, "Do you want to start video recording?"},
    {"Messages", 141, "Can not find audio device."},
    {"Messages", 142, "Can not find video device."},
    {"Messages", 143, "Minimum scale, can not scale down anymore."},
    {"Messages", 146, "Do you want to change the order of notes?"},
    {"Messages", 147, "Sound Card configuration is not set properly or Microphone Jack is not connected."},
    {"Messages", 148, "Microphone configuration is not set properly or Microphone Jack is not connected."},
    {"Messages", 152, "Do you want to set the selected image as background for new note?"},
    {"Messages", 156,
     "This QWT file is not compatible one at current ver. Will you upgrade project file? It can not be put "
     "back after upgrading."},
    {"Messages", 157, "New ver. was detected. Will you upgrade now?"},
    {"Messages", 158, "Will you upgrade now?"},
    {"Messages", 160, "Invalide server property."},
    {"Messages", 161, "Can not find server."},
    {"Messages", 162, "Uploading is finished."},
    {"Messages", 163, "The ID is not registered or the ID, Password are wrong."},
    {"Messages", 164, "ID or Password is not input."},
    {"Messages", 166, "The selected profile is not for DV camera. Video recording cannot be available."},
    {"Messages", 167, "The selected profile is only for DV camera. Video recording cannot be available."},
    {"Messages", 168, "Lecture was stopped temporarily."},
    {"Messages", 169, "If you continue lecture, select \"Yes\", if you finish it, select \"No\"."},
    {"Messages", 170, "It is under transmitting the contents, Will you do  cancel?"},
    {"Messages", 171, "Designating profile was wrong, it cannot be recorded."},
    // Asked when the board closes during a lesson recording.
    {"Messages", 190, "A lecture is being recorded."},
    {"Messages", 191,
     "To stop the lecture and save it, select \"Yes\"; to close without it, select \"No\"; to "
     "continue the lecture, select \"Cancel\"."},
    {"Messages", 192, "No printer is installed. Add a printer in the system's printer settings first."},

    // Gallery folder dialog.
    {"Add Gallery", 200, "Add Clipart Folder"},
    {"Add Gallery", 201, "Clipart Folder Name"},
    {"Add Gallery", 202, "Directory"},

    // Options dialog.
    {"Config", 300, "Configuration"},
    {"Config", 301, "Folder"},
    {"Config", 302, "Project folder"},
    {"Config", 303, "Project folder"},
    {"Config", 312, "Note"},
    {"Config", 313, "Note"},
    {"Config", 314, "Note color"},
    {"Config", 315, "Dual display"},
    {"Config", 316, "Dual display"},
    {"Config", 317, "Use dual display"},
    {"Config", 318, "This function will be activated after restarting Scribora."},
    {"Config", 319, "Recording"},
    {"Config", 320, "Recording"},
    {"Config", 321, "Lecture folder"},
    {"Config", 322, "Ask for a file name before recording"},
    {"Config", 323, "About"},
    {"Config", 324, "Volume"},
    {"Config", 325, "Volume"},
    {"Config", 326, "Sound volume"},
    {"Config", 327, "Microphone volume"},
    {"Config", 328, "New version is detected."},
    {"Config", 329, "This program is the last version."},
    {"Config", 330, "Update"},
    {"Config", 331, "Confirm before recording"},
    {"Config", 332, "Options"},
    {"Config", 333, "Eraser"},
    {"Config", 334, "Confirm before erasing all"},
    {"Config", 335, "Tool position"},
    {"Config", 336, "Top"},
    {"Config", 337, "Bottom"},
    {"Config", 338, "Left"},
    {"Config", 339, "Right"},
    {"Config", 340, "Floating"},
    {"Config", 341, "Remember tool position"},
    {"Config", 342, "Pen"},
    {"Config", 343, "Pen width"},
    {"Config", 344, "Thinest Pen"},
    {"Config", 345, "Thin Pen"},
    {"Config", 346, "Middle Pen"},
    {"Config", 347, "Thick Pen"},
    {"Config", 350, "Background image"},
    {"Config", 351, "Background opacity"},
    {"Config", 352, "Logo image"},
    {"Config", 353, "Logo position"},
    {"Config", 354, "Logo opacity"},
    {"Config", 355, "Recording type"},
    {"Config", 356, "Video"},
    {"Config", 357, "Audio"},
    {"Config", 358, "Screen"},
    {"Config", 359, "Ask when recording"},
    {"Config", 360, "Video device"},
    {"Config", 361, "Input"},
    {"Config", 362, "Video profile"},
    {"Config", 363, "Audio device"},
    {"Config", 364, "Audio profile"},
    {"Config", 365, "Video window position"},
    {"Config", 366, "Upper left"},
    {"Config", 367, "Lower left"},
    {"Config", 368, "Upper right"},
    {"Config", 369, "Lower right"},
    {"Config", 373, "Import window"},
    {"Config", 374, "Show the import help window"},
    {"Config", 375, "Upload"},
    {"Config", 376, "Server"},
    {"Config", 377, "Server address"},
    {"Config", 378, "Port"},
    {"Config", 379, ""},
    {"Config", 380, ""},
    {"Config", 381, ""},
    {"Config", 382, ""},
    {"Config", 386, "Show cursor while drawing"},

    // Clip-art gallery window.
    {"Clipart", 400, "Clipart"},
    {"Clipart", 401, "Clipart"},
    {"Clipart", 402, "Preview"},
    {"Clipart", 403, "Add"},
    {"Clipart", 404, "Delete"},
    {"Clipart", 405, "Set background"},

    // Note list window.
    {"Note List", 500, "View note list"},
    {"Note List", 501, "Delete"},

    // Print dialog.
    {"Print", 600, "Print note"},
    {"Print", 601, "Print"},
    {"Print", 602, "Printer"},
    {"Print", 603, "Print current note"},
    {"Print", 604, "Print all"},
    {"Print", 605, "Select notes"},

    // Note export dialog.
    {"Save Note", 700, "Save note"},
    {"Save Note", 701, "Where"},
    {"Save Note", 702, "Name"},
    {"Save Note", 703, "Format"},
    {"Save Note", 704, "BMP"},
    {"Save Note", 705, "PNG"},
    {"Save Note", 706, "JPG"},
    {"Save Note", 707, "Select notes"},
    {"Save Note", 708, "Current note"},
    {"Save Note", 709, "All"},
    {"Save Note", 710, "PDF"},

    // Menu captions of the board and of the floating tool bar.
    {"Menu", 800, "New lecture"},
    {"Menu", 801, "Open project"},
    {"Menu", 802, "Save project"},
    {"Menu", 803, "Save project as"},
    {"Menu", 804, "Save note"},
    {"Menu", 805, "Print note"},
    {"Menu", 806, "Tools"},
    {"Menu", 8061, "Spotlight"},
    {"Menu", 8062, "Virtual keyboard"},
    {"Menu", 8063, "Screen curtain"},
    {"Menu", 807, "Tool position"},
    {"Menu", 8071, "Left"},
    {"Menu", 8072, "Right"},
    {"Menu", 8073, "Top"},
    {"Menu", 8074, "Bottom"},
    {"Menu", 8075, "Floating"},
    {"Menu", 808, ""},
    {"Menu", 810, "Configuration"},
    {"Menu", 811, "Quit"},
    {"Menu", 812, "Upload contents"},
    {"Menu", 813, "Multi user"},
    {"Menu", 814, "Two users"},
    {"Menu", 815, "Three users"},
    {"Menu", 816, "Four users"},
    {"Menu", 817, "Select language"},
    {"Menu", 818, "Gesture mode"},

    // Tool-button hints.
    {"Hint", 900, "New note"},
    {"Hint", 901, "New note"},
    {"Hint", 902, "Screen Capture"},
    {"Hint", 903, "Clipart"},
    {"Hint", 904, "Importing Document"},
    {"Hint", 905, "Black"},
    {"Hint", 906, "Maroon"},
    {"Hint", 907, "Green"},
    {"Hint", 908, "Olive"},
    {"Hint", 909, "Navy"},
    {"Hint", 910, "Purple"},
    {"Hint", 911, "Teal"},
    {"Hint", 912, "Gray"},
    {"Hint", 913, "Silver"},
    {"Hint", 914, "Red"},
    {"Hint", 915, "Green"},
    {"Hint", 916, "Yellow"},
    {"Hint", 917, "Blue"},
    {"Hint", 918, "Fuchsia"},
    {"Hint", 919, "Aqua"},
    {"Hint", 920, "White"},
    {"Hint", 921, "Pen Thickness"},
    {"Hint", 922, "Highlight Mode"},
    {"Hint", 923, "Pen Thickness"},
    {"Hint", 924, "Line"},
    {"Hint", 925, "Empty Rectangle"},
    {"Hint", 926, "Filled Rectangle"},
    {"Hint", 927, "Empty Circle"},
    {"Hint", 928, "Filled Circle"},
    {"Hint", 929, "Bi-Directional Arrow"},
    {"Hint", 930, "Uni-Directional Arrow"},
    {"Hint", 931, "Erase all"},
    {"Hint", 932, "Erase Object"},
    {"Hint", 933, "Erase Region"},
    {"Hint", 934, "Previous Note"},
    {"Hint", 935, "Next Note"},
    {"Hint", 936, "Select Object"},
    {"Hint", 937, "View Note List"},
    {"Hint", 938, "Recording"},
    {"Hint", 939, "Pause"},
    {"Hint", 940, "Stop"},
    {"Hint", 941, "Magnifier"},
    {"Hint", 942, "100%"},
    {"Hint", 943, "200%"},
    {"Hint", 944, "300%"},
    {"Hint", 945, "400%"},
    {"Hint", 946, "Blackboard"},
    {"Hint", 947, "Music note"},
    {"Hint", 948, "English note"},
    {"Hint", 949, "Manuscript note"},
    {"Hint", 950, "Graph note"},
    {"Hint", 951, "Window mode"},
    {"Hint", 952, "Magnifying selected region"},
    {"Hint", 953, "Auto pen color"},
    {"Hint", 954, "Region Capture"},
    {"Hint", 955, "Magnifying"},
    {"Hint", 956, "Reduction"},
    {"Hint", 957, "Importing image"},
    {"Hint", 958, "Writing Mode"},
    {"Hint", 959, "Brush Pen"},
    {"Hint", 960, "Note Expansion"},
    {"Hint", 961, "Intelligente Mode"},
    {"Hint", 962, "Eraser"},
    {"Hint", 963, "Pen Color"},
    {"Hint", 964, "Unable to expand note"},
    {"Hint", 965, "Drawing tools"},
    {"Hint", 966, "Notes, pictures and documents"},
    {"Hint", 967, "Magnifier"},
    {"Hint", 968, "Recording"},
    {"Hint", 969, "Eraser"},
    {"Hint", 970, "Pen color and width"},
    {"Hint", 971, "Mode Change"},
    {"Hint", 972, ""},
    {"Hint", 973, ""},
    {"Hint", 974, ""},
    {"Hint", 975, "Undo"},
    {"Hint", 976, "Redo"},
    {"Hint", 977, "Smart Figure"},

    // Progress window.
    {"Progress", 1100, "Progress status"},
    {"Progress", 1101, "Updating.."},
    {"Progress", 1103, "Saving.."},
    {"Progress", 1104, "Opening.."},

    // Spotlight choices.
    {"Spot", 1200, "Circle"},
    {"Spot", 1201, "Rectangle"},
    {"Spot", 1202, "Small"},
    {"Spot", 1203, "Medium"},
    {"Spot", 1204, "Large"},
    {"Spot", 1205, "Transparency 0%"},
    {"Spot", 1206, "Transparency 10%"},
    {"Spot", 1207, "Transparency 20%"},
    {"Spot", 1208, "Transparency 30%"},

    // Pop-up menu on selected objects.
    {"Popup", 1300, "Cut"},
    {"Popup", 1301, "Copy"},
    {"Popup", 1302, "Paste"},
    {"Popup", 1303, "Delete"},
    {"Popup", 1304, "Select all"},
    {"Popup", 1309, "Return to the initial shape"},
    {"Popup", 1310, ""},
    {"Popup", 1311, ""},
    {"Popup", 1312, ""},
    {"Popup", 1313, ""},
    {"Popup", 1314, ""},
    {"Popup", 1315, ""},

    // Document import dialog.
    {"Import", 1400, "Importing document"},
    {"Import", 1401, "Selected document"},
    {"Import", 1402, "Number of pages"},
    {"Import", 1403, "Selected page range"},

    {"NotePreview", 1600, "Preview"},

    // Recording kind dialog.
    {"SelRecType", 1700, "Recording Type"},
    {"SelRecType", 1701, "Audio Recording"},
    {"SelRecType", 1702, "Video Recording"},
    {"SelRecType", 1703, "Screen Recording"},
    {"SelRecType", 1704, ""},
    {"SelRecType", 1705, ""},
    {"SelRecType", 1706, ""},
    {"SelRecType", 1707, ""},
    {"SelRecType", 1709, ""},
    {"SelRecType", 1710, ""},

    // Import help window.
    {"ShowImportMsg", 1900, "How to Import Document"},
    {"ShowImportMsg", 1901, "Do not Show Again"},

    // Printed-document import window.
    {"TiffImport", 2000, "Import Document"},
    {"TiffImport", 2001, "Importing Document"},
    {"TiffImport", 2003, "Please check direction of document."},
    {"TiffImport", 2004, "90 degree Rotation(It will be also applied to other note)"},
    {"TiffImport", 2005, "Import"},
    {"TiffImport", 2006, "Loading Document"},

    // Contents transfer window.
    {"Upload", 2200, "Remote Transmission"},
    {"Upload", 2201, "Login information"},
    {"Upload", 2202, "ID"},
    {"Upload", 2203, "Passcode"},
    {"Upload", 2204, "Login information"},
    {"Upload", 2205, "Logout"},
    {"Upload", 2206, "Transmission information"},
    {"Upload", 2207, "Name of contents"},
    {"Upload", 2208, "Name of subject"},
    {"Upload", 2209, "Name"},
    {"Upload", 2210, "Description"},
    {"Upload", 2211, "Transmission information"},
    {"Upload", 2212, "Connected"},
    {"Upload", 2213, "Not connected"},
    {"Upload", 2214, "On transmission"},
    {"Upload", 2215, "Speed"},
    {"Upload", 2216, "Remaining time"},
    {"Upload", 2217, "Save ID"},
    {"Upload", 2218, "Welcome %s"},
};

// Derived from the array itself, so a new row needs no other change: the copied texts, the index,
// both overwriting loops and the span from LangKeyTable grow with it. The new row does need a
// section and key pair that no other row has.
constexpr size_t kCount = sizeof kTable / sizeof kTable[0];

// Builds the index key, for example "save note/700" from section "Save Note" and key 700. The
// section is lowercased both when the index is filled and when it is searched, so its letter case
// does not matter to LangText; blanks inside it do. The key becomes a plain decimal number without
// padding. Both sides must go through this function, or lookups would miss.
QString LookupName(QLatin1StringView section, int key) {
    return section.toString().toLower() + QLatin1Char('/') + QString::number(key);
}

// The texts in effect, parallel to kTable, and the index by section and key.
struct TCatalogue {
    // Entry i is the text in effect for kTable[i]. The vector gets its full length in the
    // constructor, and afterwards entries are only replaced, never added or removed, which is why
    // the stored positions stay valid when the language changes.
    std::vector<QString> texts;
    // Maps a name from LookupName to a row position, not to a text. Changing the language
    // therefore leaves the index as it is, and a search costs one hash lookup instead of a walk
    // through the whole table.
    QHash<QString, size_t> index;

    // Starts with the English defaults, so LangText gives usable texts before a language file has
    // been loaded and also when none ever is.
    TCatalogue() {
        texts.reserve(kCount);
        for (size_t i = 0; i < kCount; ++i) {
            texts.push_back(QString::fromUtf8(kTable[i].English));
            // Inserting a name that is already there replaces its position. If two rows had the
            // same section and key, LangText would find only the later one, while loading and
            // resetting would still go through both.
            index.insert(LookupName(QLatin1StringView(kTable[i].Section), kTable[i].Key), i);
        }
    }
};

// The single place through which the changeable texts are reached. It hands out a reference, so
// what LoadLangTexts writes is what the next LangText call reads.
TCatalogue& Catalogue() {
    // Built at the first call, which the language guards against several threads arriving at once.
    // Later changes to the texts have no lock, so loading or resetting must not overlap with a
    // LangText call on another thread.
    static TCatalogue catalogue;
    return catalogue;
}

} // namespace

// Gives a view of the constant table, without copying it. The table exists for the whole run, so
// the span may be kept. It shows the English defaults even after a language has been loaded; the
// text in effect has to be asked from LangText.
std::span<const TLangEntry> LangKeyTable() {
    return {kTable, kCount};
}

// Finds the row by section and key and returns its current text as a separate QString. A caption
// fetched earlier does not change when another language is loaded, so whoever shows it has to ask
// again after LoadLangTexts or ResetLangTexts. Placeholders come back unfilled: section "Upload",
// key 2218 gives "Welcome %s" in English, and the caller has to put the name in.
QString LangText(const char* Section, int Key) {
    const TCatalogue& c = Catalogue();
    const auto it = c.index.constFind(LookupName(QLatin1StringView(Section), Key));
    // The warning tells an unknown name from a text that is empty on purpose. Section "Config",
    // key 379 is in the table with an empty default and returns it silently, while a mistyped
    // section or key ends up here and leaves a trace in the log.
    if (it == c.index.cend()) {
        qWarning("LangText: no text %s/%d in the catalogue", Section, Key);
        return {};
    }
    return c.texts[*it];
}

// Goes through the table rather than through the file, so entries of the file that the table does
// not know are ignored. Every row is assigned in every run, whether or not the file has it.
void LoadLangTexts(const vx::TIniFile& LanguageFile) {
    TCatalogue& c = Catalogue();
    for (size_t i = 0; i < kCount; ++i) {
        const TLangEntry& e = kTable[i];
        // The fallback is the default from kTable, not the text now in effect. If a German file is
        // loaded first and a second file lacks section "Common", key 2, that text becomes "Cancel"
        // again and does not stay German. The explicit length limit is the INI class's own maximum
        // for a value, as some rows, such as key 156 of "Messages", are whole sentences.
        c.texts[i] = LanguageFile.ReadString(QLatin1StringView(e.Section), QString::number(e.Key),
                                             QString::fromUtf8(e.English),
                                             vx::TIniStringForm{.maxLength = vx::TIniFile::kMaxValueLength});
    }
}

// Leaves the same texts as loading a file without any known key would, but needs no file. The
// index is not touched, because the rows keep their positions. Calling it before any load is
// harmless: the texts are English already.
void ResetLangTexts() {
    TCatalogue& c = Catalogue();
    for (size_t i = 0; i < kCount; ++i)
        c.texts[i] = QString::fromUtf8(kTable[i].English);
}

// Writes the rows in table order from the constant defaults, so the result is the same whichever
// language is loaded. Rows with an empty default are written too, which keeps their keys in the
// template. The values are stored so that LoadLangTexts, reading the file back, gets the table's
// texts again, including blanks at their ends.
QByteArray EnglishLanguageFileBytes() {
    vx::TIniFile file;
    file.SetEncoding(vx::TIniEncoding::Utf16LE);
    for (const TLangEntry& e : kTable) {
        // A copy, because quotes may be put around it below; the table's text stays without them.
        // Key 124 of "Messages" ends in a tab and so gets quotes. Key 112 has quotation marks only
        // in the middle and is written as it stands. The test for an empty text has to come first,
        // since front and back need at least one character, and the size test keeps a lone
        // quotation mark from counting as an enclosing pair.
        QString value = QString::fromUtf8(e.English);
        // Blanks at either end, or enclosing quotes, survive the reader only inside quotes.
        const bool needsQuotes =
            !value.isEmpty() && (value.front().isSpace() || value.back().isSpace() ||
                                 (value.size() >= 2 && value.front() == u'"' && value.back() == u'"'));
        // A text already enclosed in quotes gets a second pair: the reader takes off the outer one
        // and the inner one remains as part of the text.
        if (needsQuotes) value = QLatin1Char('"') + value + QLatin1Char('"');
        file.WriteString(QLatin1StringView(e.Section), QString::number(e.Key), value);
    }
    return file.ToBytes();
}
