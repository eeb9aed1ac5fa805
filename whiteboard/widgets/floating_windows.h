// The program-wide floating tool windows of the board (round main palette, navigator);
// each is empty while its window does not exist.
#pragma once

#include <QPointer>
#include <QWidget>

QWidget* frmFloatMain();
void SetFrmFloatMain(QWidget* w);
QWidget* frmNavi();
void SetFrmNavi(QWidget* w);
