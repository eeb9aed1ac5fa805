/*
 * Maps tool choices, button tags and colours to picture families and event kinds, and puts a
 * family's pictures on a button. The lookups read constant tables and answer out-of-range input
 * with null, ekNone, 0 or -1, except for zoom, which has a default. The face functions build
 * resource names by adding suffixes and pass them to SetButtonImages.
 */
#include "whiteboard/widgets/tool_faces.h"

#include "whiteboard/model/settings_record.h"
#include "whiteboard/widgets/tool_windows.h"

namespace {
// Parallel to kFigureKinds: entry i of both belongs to choice i + 1, so any change must be made to
// both at the same position.
constexpr const char* kFigures[10] = {"FREEPEN", "BRUSHPEN",    "LINE",   "RECTANGLE", "FILLRECTANGLE",
                                      "ELLIPSE", "FILLELLIPSE", "BARROW", "EARROW",    "SMARTFIGURE"};
constexpr TEventKind kFigureKinds[10] = {ekFree,    ekBrush,       ekLine,   ekRect,   ekFillRect,
                                         ekEllipse, ekFillEllipse, ekBArrow, ekEArrow, ekSmartFigure};
// Has no brush pen or smart figure, so the numbers differ from the main table: choice 2 is LINE
// here and BRUSHPEN there.
constexpr const char* kUserFigures[8] = {"FREEPEN", "LINE",        "RECTANGLE", "FILLRECTANGLE",
                                         "ELLIPSE", "FILLELLIPSE", "BARROW",    "EARROW"};
constexpr TEventKind kUserKinds[8] = {ekFree,    ekLine,        ekRect,   ekFillRect,
                                      ekEllipse, ekFillEllipse, ekBArrow, ekEArrow};
} // namespace

const char* FigureFamily(int Choice) {
    return Choice >= 1 && Choice <= 10 ? kFigures[Choice - 1] : nullptr;
}

const char* EraserFamily(int Tag) {
    switch (Tag) {
    case 2:
        return "ERASER_SELECT";
    case 3:
        return "ERASERAREA";
    case 4:
        return "ERASER10";
    case 5:
        return "ERASER20";
    case 6:
        return "ERASER30";
    default:
        return nullptr;
    }
}

const char* ZoomFamily(int Tag) {
    return Tag == 2 ? "ZOOMOUT" : Tag == 3 ? "ZOOMRECT" : "ZOOMIN";
}

const char* UserFigureFamily(int Choice) {
    return Choice >= 1 && Choice <= 8 ? kUserFigures[Choice - 1] : nullptr;
}

// Inverse of KindOfFigureChoice: ekRect is found at index 3 and gives choice 4.
int FigureChoiceOfKind(TEventKind Kind) {
    for (int i = 0; i < 10; ++i)
        if (kFigureKinds[i] == Kind) return i + 1;
    return 0;
}

TEventKind KindOfFigureChoice(int Choice) {
    return Choice >= 1 && Choice <= 10 ? kFigureKinds[Choice - 1] : ekNone;
}

TEventKind KindOfUserFigureChoice(int Choice) {
    return Choice >= 1 && Choice <= 8 ? kUserKinds[Choice - 1] : ekNone;
}

// Compares the whole 32-bit value, so a colour that differs in any bit gives -1.
int PenColorIndexOf(uint32_t Color) {
    for (int i = 0; i < 16; ++i)
        if (PenColorTable[i] == Color) return i;
    return -1;
}

// The empty third name makes SetButtonImages leave the button's disabled picture as it is.
void UnselectedFace(TPngImageButton* Button, const QString& Family) {
    SetButtonImages(Button, Family, Family + "_DOWN", QString(), Family + "_OVER");
}

void SelectedFace(TPngImageButton* Button, const QString& Family) {
    SetButtonImages(Button, Family + "_DOWN", Family + "_DOWN", QString(), Family + "_OVER");
}

void ZoomFace(TPngImageButton* Button, const QString& Family, bool Selected) {
    SetButtonImages(Button, Selected ? Family + "_DOWN" : Family, Family + "_DOWN", Family + "_DISABLE",
                    Family + "_OVER");
}
