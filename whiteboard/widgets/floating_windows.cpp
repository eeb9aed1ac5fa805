/*
 * Holds both windows in QPointers, which turn null when their window is destroyed, so the getters
 * return either a live window or null.
 */
#include "whiteboard/widgets/floating_windows.h"

namespace {
QPointer<QWidget> gFloatMain;
QPointer<QWidget> gNavi;
} // namespace

QWidget* frmFloatMain() {
    return gFloatMain.data();
}
void SetFrmFloatMain(QWidget* w) {
    gFloatMain = w;
}
QWidget* frmNavi() {
    return gNavi.data();
}
void SetFrmNavi(QWidget* w) {
    gNavi = w;
}
