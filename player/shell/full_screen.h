// TfrmFullScreen: the borderless window that shows the whole note over the main window's area
// in the whole-note view; its closing returns the main window to its previous view.
#pragma once

#include <QWidget>

class QScrollArea;
class QStackedWidget;
class TfrmPlayerMain;
class TPaintBox;

class TfrmFullScreen : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmFullScreen(TfrmPlayerMain* Main);

    QStackedWidget* nbFullScreen = nullptr;
    QWidget* tsNotes = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TPaintBox* pbBig = nullptr;

  protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void pbBigPaint(QPainter& P);
    TfrmPlayerMain* FMain;
};
