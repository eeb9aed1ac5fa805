// Face families of the tool buttons and the small tables that map tools, tags and colours to
// them. A family NAME has the pictures NAME, NAME_DOWN, NAME_OVER (and NAME_DISABLE for zoom);
// names are looked up without regard to case.
#pragma once

#include "whiteboard/model/event_types.h"

#include <QString>

#include <cstdint>

class TPngImageButton;

// Figure families by figure choice 1..10 (free pen .. smart figure); null outside.
const char* FigureFamily(int Choice);
// Eraser families by eraser tag: 2 object, 3 region, 4..6 free eraser 10, 20, 30; null otherwise.
const char* EraserFamily(int Tag);
// Zoom families by zoom tag: 2 zoom out, 3 zoom rectangle, anything else zoom in.
const char* ZoomFamily(int Tag);
// Short figure families of the extra users by choice 1..8; null outside.
const char* UserFigureFamily(int Choice);

// The figure choice 1..10 of a pen or figure tool (ekFree .. ekEArrow, ekSmartFigure), else 0.
int FigureChoiceOfKind(TEventKind Kind);
// The tool of a figure choice 1..10 (ekNone outside).
TEventKind KindOfFigureChoice(int Choice);
// The tool of an extra user's figure choice 1..8 (ekNone outside).
TEventKind KindOfUserFigureChoice(int Choice);

// Index 0..15 of a colour of the pen colour table, or -1 (the automatic colour included).
int PenColorIndexOf(uint32_t Color);

// The unselected face (NAME, NAME_DOWN, -, NAME_OVER) and the selected face of a chosen tool,
// which shows its pressed picture as its normal one.
void UnselectedFace(TPngImageButton* Button, const QString& Family);
void SelectedFace(TPngImageButton* Button, const QString& Family);
// A zoom face, with its disabled picture.
void ZoomFace(TPngImageButton* Button, const QString& Family, bool Selected);
