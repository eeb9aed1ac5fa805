// The splash window shown while the board's first showing sets up its tool windows; closing it
// destroys it.
#pragma once

#include <QWidget>

class QLabel;

class TfrmSplash : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmSplash(QWidget* parent = nullptr);
    QLabel* Image1 = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;
};
