// Printing of notes: the print dialog (which printer, which notes), one note picture printed as
// a job of its own, and the note look preview of the options (colour, background, logo).
#pragma once

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QGroupBox;

class TfrmPrint : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmPrint(QWidget* parent = nullptr);

    QGroupBox* gbSelPrint = nullptr;
    QLabel* lblPrint = nullptr;
    QComboBox* cbPrinters = nullptr;
    QRadioButton *rbCurPage = nullptr, *rbEntirePage = nullptr, *rbSelPage = nullptr;
    QSpinBox *udFirstPage = nullptr, *udLastPage = nullptr; // the range fields with their up-downs
    QLabel* Label2 = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;

    void EnableRange(bool Enabled);
    int ShowModal();
    // Tests replace the modal loop (their steps, then the modal result).
    static std::function<int(TfrmPrint&)> ModalRunner;
    // The names of the printers installed; tests give their own. Unset: the system's printers.
    static std::function<QStringList()> PrinterList;
    static QStringList AvailablePrinters();
    // Makes the printer of a print job (Job counts from 0); tests print into files. Unset: the
    // system's printer of that name.
    static std::function<std::unique_ptr<QPrinter>(const QString& Name, int Job)> PrinterFactory;
    static std::unique_ptr<QPrinter> MakePrinter(const QString& Name, int Job);

  private:
    void FormCreate();
};

// Prints Picture as one job with one page on Printer: landscape when it is wider than high,
// fitted inside the page on both sides and centred. False when the job could not begin.
bool PrintPictureJob(QPrinter& Printer, const QImage& Picture);

// The note look preview.
class TfrmPreview : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmPreview(QWidget* parent = nullptr);

    QWidget* pnlPreview = nullptr; // 396 x 297
    QLabel* Image1 = nullptr;
    QPushButton* btnOk = nullptr;
    QTimer* Timer1 = nullptr;

    QString BGFile, LogoFile;
    uint32_t BColor = 0xFFFFFF; // Windows colour value of the note
    int BGTrans = 255, LogoTrans = 255, LogoPos = 0;
    QSize BoardSize; // the board window's current size
    QImage Preview;  // the picture last drawn

    void Timer1Timer();
    void DrawImage();

    // Shows the window modally (or hands it to the test answerer).
    int RunModal();
    static std::function<int(TfrmPreview&)> ModalAnswerer;
};
