// TfrmSetup: the installation menu beside the installers and manuals on the installation medium:
// a borderless picture with six text labels that run the installers, open the manuals and the
// PDF reader's download page with the desktop's opener, and exit.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;

class TfrmSetup : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmSetup(QWidget* parent = nullptr);

    // Opens a file or address with the desktop's opener; tests put a recorder in its place.
    static std::function<bool(const QUrl&)> Opener;

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr;
    // The manuals' base folder: the program's folder and "Korean" or "English".
    QString TargetFolder;

    void Label1Click(); // install the pointer program
    void Label2Click(); // install the whiteboard program
    void Label3Click(); // the pointer program's manual
    void Label4Click(); // the whiteboard program's manual
    void Label5Click(); // the PDF reader's download page
    void Label6Click(); // exit, after a question

    // The menu's folder (the program's folder; VANTORIX_HOME in tests).
    static QString MenuFolder();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void RunInstaller(const QString& Folder);
    void OpenManual(const QString& Folder, const QString& File);
    bool Open(const QUrl& Url, const QString& What);
    QList<QLabel*> FLabels;
    QList<void (TfrmSetup::*)()> FClicks; // the click of each label
};
