// TfrmAddGallery: the small dialog that asks for the name and the folder of a new clip-art
// gallery; closes with OK only when both are filled in and the settings value can hold them.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmAddGallery : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmAddGallery(QWidget* parent = nullptr);

    QLabel *lbl1 = nullptr, *lbl2 = nullptr;
    QLineEdit *edt1 = nullptr, *edt2 = nullptr;                    // name, folder
    QPushButton *btn1 = nullptr, *btn2 = nullptr, *btn3 = nullptr; // "..", OK, Cancel
    QToolButton* SpeedButton3 = nullptr; // the on-screen keyboard (not part of this program yet)

    void btn1Click();
    void btn2Click();
    void btn3Click();
};
