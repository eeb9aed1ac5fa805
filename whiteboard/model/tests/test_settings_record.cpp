/*
 * Checks the settings record in its starting and default states, the change of colour indexes into
 * colour values, and the tables of picture names. Expected settings and colours are written out as
 * literals, while the name tables are mostly compared with one another, so that a name changed in
 * one row or short form has to be changed in its counterpart. The first test also reads the
 * globals ConfigInfo and CurrPenWidth, and so needs them untouched by whatever ran earlier in the
 * same process.
 */
#include "whiteboard/model/settings_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// The two states differ on purpose: MultiInputMode, for example, is false in the starting record
// and true in the defaults. Code that reads the globals before settings are put there sees the
// zeros, not the defaults.
TEST(SettingsRecord, ProgramStartsZeroedAndDefaultsFillEveryField) {
    // The record the program starts with is empty; the defaults are what a missing file gives.
    EXPECT_TRUE(ConfigInfo.DocFolder.isEmpty());
    EXPECT_EQ(ConfigInfo.ContentsType, 0);
    EXPECT_FALSE(ConfigInfo.MultiInputMode);
    EXPECT_EQ(CurrPenWidth, 0);

    const TInfo d = DefaultConfigInfo("/home/u/Documents/Scribora 4/", 1920);
    EXPECT_EQ(d.DocFolder, "/home/u/Documents/Scribora 4/Scribora Prj");
    EXPECT_EQ(d.RecFolder, "/home/u/Documents/Scribora 4/Scribora Contents");
    EXPECT_EQ(d.SaveNote, "/home/u/Documents/Scribora 4/Saved Notes");
    // The same folder without a slash at the end: the join must put in exactly one separator,
    // whichever way the base is given.
    EXPECT_EQ(DefaultConfigInfo("/x/Scribora 4", 800).DocFolder, "/x/Scribora 4/Scribora Prj");
    EXPECT_EQ(d.VideoProfile, "Profile 320x240 300K.prx");
    EXPECT_EQ(d.AudioProfile, "Profile 32K Stereo.prx");
    // The horizontal place follows from the second argument: 1920 - 239 = 1681.
    EXPECT_EQ(d.FloatingX, 1920 - 239);
    EXPECT_EQ(d.FloatingY, 27);
    EXPECT_EQ(d.ToolPos, fpFloating);
    // Index 16 is the blackboard colour, which the colour test below expects as 0x495B1E.
    EXPECT_EQ(d.NoteColor, 16);
    struct IntCase {
        const char* name;
        int32_t value, expected;
    };
    // The first entry names its type so that the list type can be deduced; the others can then be
    // bare braces. The name is printed on failure because the rows share one check.
    for (const IntCase& c : {IntCase{"ContentsType", d.ContentsType, 3},
                             {"VideoDevice", d.VideoDevice, 0},
                             {"VideoPos", d.VideoPos, 3},
                             {"PenColor", d.PenColor, 0},
                             {"PenWidth", d.PenWidth, 1},
                             {"FPenWidth1", d.FPenWidth1, 1},
                             {"FPenWidth2", d.FPenWidth2, 3},
                             {"FPenWidth3", d.FPenWidth3, 7},
                             {"FPenWidth4", d.FPenWidth4, 10},
                             {"LogoPos", d.LogoPos, 9},
                             {"LogoTrans", d.LogoTrans, 255},
                             {"BGTrans", d.BGTrans, 255},
                             {"EraserSize", d.EraserSize, 30},
                             {"SpotColor", d.SpotColor, 0},
                             {"SpotTrans", d.SpotTrans, 0},
                             {"SpotSize", d.SpotSize, 0},
                             {"WarpColor", d.WarpColor, 0},
                             {"WarpTrans", d.WarpTrans, 0},
                             {"User1PenColor", d.User1PenColor, 0},
                             {"TabletKind", d.TabletKind, 0}})
        EXPECT_EQ(c.value, c.expected) << c.name;
    struct BoolCase {
        const char* name;
        bool value, expected;
    };
    for (const BoolCase& c : {BoolCase{"AskRecName", d.AskRecName, false},
                              {"ConfirmAllEraser", d.ConfirmAllEraser, true},
                              {"ConfirmRec", d.ConfirmRec, true},
                              {"RememberToolPos", d.RememberToolPos, true},
                              {"ShowImportMsg", d.ShowImportMsg, true},
                              {"UseDefaultUpdateServer", d.UseDefaultUpdateServer, true},
                              {"MultiPen", d.MultiPen, true},
                              {"ShowCursor", d.ShowCursor, true},
                              {"MultiInputMode", d.MultiInputMode, true},
                              {"GestureMode", d.GestureMode, false},
                              {"UseDual", d.UseDual, false},
                              {"UsePenOnlyDrawing", d.UsePenOnlyDrawing, false}})
        EXPECT_EQ(c.value, c.expected) << c.name;
}

// An empty name gives the same profile as DefaultConfigInfo, and another name comes back
// unchanged.
TEST(SettingsRecord, EmptyVideoProfileMeansTheDefault) {
    EXPECT_EQ(VideoProfileOrDefault(""), "Profile 320x240 300K.prx");
    EXPECT_EQ(VideoProfileOrDefault("DV Profile.prx"), "DV Profile.prx");
}

TEST(ColorTables, IndexesToColours) {
    int autoCalls = 0;
    // The automatic colour is passed as a function and not as a value, and the counter shows that
    // asking for index 16 calls it once.
    auto autoColor = [&] {
        ++autoCalls;
        return uint32_t{0x0000FF};
    };
    // Index 16 stands for the automatic colour, never for the $111111 marker in the table.
    EXPECT_EQ(PenColorOfIndex(16, autoColor), 0x0000FFu);
    EXPECT_EQ(autoCalls, 1);
    struct Case {
        int index;
        uint32_t pen, note;
    };
    // Pen and note agree on the ordinary indexes and part at 16, where the pen takes what
    // autoColor returns and the note takes 0x495B1E. Outside the table, at -1 and 17, the pen
    // falls back to black and the note to the blackboard colour. Index 10 is 0x00FF01, not a pure
    // 0x00FF00.
    for (const Case& c : {Case{0, 0x000000, 0x000000},
                          {1, 0x000080, 0x000080},
                          {4, 0x800000, 0x800000},
                          {10, 0x00FF01, 0x00FF01},
                          {15, 0xFFFFFF, 0xFFFFFF},
                          {16, 0x0000FF, 0x495B1E},
                          {-1, 0x000000, 0x495B1E},
                          {17, 0x000000, 0x495B1E}}) {
        EXPECT_EQ(PenColorOfIndex(c.index, autoColor), c.pen) << c.index;
        EXPECT_EQ(NoteColorOfIndex(c.index), c.note) << c.index;
    }
    EXPECT_STREQ(NoteColorNames[16], "Blackboard Color");
    EXPECT_STREQ(NoteColorNames[10], "Lime");
}

namespace {

// Copies a row into strings so that rows are compared by their text; comparing the char pointers
// would compare addresses. A null entry becomes an empty string, since a std::string must not be
// built from a null pointer.
template <size_t R, size_t C> std::vector<std::string> Row(const TImageNameTable<R, C>& t, size_t r) {
    std::vector<std::string> out;
    for (const char* n : t[r])
        out.emplace_back(n ? n : "");
    return out;
}

// The numbers in drop are columns of the full table, not of the shortened result, and the
// remaining names keep their order. Dropping {1, 9} gives columns 0, 2 to 8, and then 10 onwards
// if there are more.
template <size_t R, size_t C>
std::vector<std::string> RowWithout(const TImageNameTable<R, C>& t, size_t r,
                                    std::initializer_list<size_t> drop) {
    std::vector<std::string> out;
    for (size_t c = 0; c < C; ++c)
        if (std::find(drop.begin(), drop.end(), c) == drop.end()) out.emplace_back(t[r][c]);
    return out;
}

} // namespace

TEST(ImageNameTables, ShapeAndShortForms) {
    // The fourth row of the five-row tables repeats the normal names; the four-row tables end
    // with the normal names again.
    EXPECT_EQ(Row(NoteKindImageNames, imgNormal2), Row(NoteKindImageNames, imgNormal));
    EXPECT_EQ(Row(ColorImageNames, imgNormal2), Row(ColorImageNames, imgNormal));
    EXPECT_EQ(Row(FigureImageNames, imgNormal2), Row(FigureImageNames, imgNormal));
    EXPECT_EQ(Row(ZoomImageNames, imgNormal2), Row(ZoomImageNames, imgNormal));
    EXPECT_EQ(Row(EraserImageNames, imgNormal2), Row(EraserImageNames, imgNormal));
    EXPECT_EQ(Row(WinModeImageNames, imgNormal2), Row(WinModeImageNames, imgNormal));
    EXPECT_EQ(Row(SelectImageNames, imgNormal2), Row(SelectImageNames, imgNormal));
    // Four-row tables have their own row constants, the img4 ones; the row numbers of the five-row
    // tables do not apply to them.
    EXPECT_EQ(Row(PenWidthImageNames, img4Normal2), Row(PenWidthImageNames, img4Normal));
    EXPECT_EQ(Row(EraserSizeImageNames, img4Normal2), Row(EraserSizeImageNames, img4Normal));

    // Short forms drop "ManuScript" and "Clipart", and "BRUSHPEN" and "SMARTFIGURE".
    for (size_t r = 0; r < 5; ++r) {
        // Comparing whole rows checks the count and order as well as the names, so a column added
        // to a full table must be added to its short form too.
        EXPECT_EQ(Row(NoteKindShortImageNames, r), RowWithout(NoteKindImageNames, r, {4, 7})) << r;
        EXPECT_EQ(Row(FigureShortImageNames, r), RowWithout(FigureImageNames, r, {1, 9})) << r;
    }
    EXPECT_EQ(Row(ColorImageNames, imgNormal),
              std::vector<std::string>(PenColorFaceNames.begin(), PenColorFaceNames.end()));
    // Colour names are regular: the face name plus a suffix for the state. A new colour therefore
    // needs its name in PenColorFaceNames and in each row of ColorImageNames.
    for (size_t c = 0; c < ColorTableSize; ++c) {
        const std::string n = PenColorFaceNames[c];
        EXPECT_EQ(ColorImageNames[imgDown][c], n + "_down");
        EXPECT_EQ(ColorImageNames[imgDisable][c], n + "_dis");
        EXPECT_EQ(ColorImageNames[imgOver][c], n + "_over");
    }
    // The irregular spellings the picture resources carry.
    EXPECT_STREQ(FigureImageNames[imgDown][9], "SMARTFIGURE_down");
    EXPECT_STREQ(ZoomImageNames[imgOver][0], "ZoomIn_Over");
    EXPECT_STREQ(ZoomImageNames[imgOver][1], "ZoomOut_over");
    // The picture lookup ignores case but not spelling, so this name has to match the resource
    // letter for letter, with its single l.
    EXPECT_STREQ(WinModeImageNames[imgDisable][1], "WinModeInteligent_dis");
    // The disabled state here uses the plain name, without the _dis suffix found in other tables.
    EXPECT_STREQ(SelectImageNames[imgDisable][0], "Select");
    EXPECT_STREQ(EraserSizeImageNames[img4Down][0], "ERASERALL_DOWN");
    // Columns count from 0 and the pen names from 1, so column 9 is p10.
    EXPECT_STREQ(PenWidthImageNames[img4Over][9], "p10_over");
}
