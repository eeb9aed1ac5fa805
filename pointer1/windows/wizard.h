// The start wizard: a frame that shows one page at a time (CWizardDlg, CWizardPage) and the
// program's pages in their fixed order (CStartWizardDlg): model, options, camera view and
// calibration; the vision edition has only the options and the calibration.
#pragma once

#include "pointer1/windows/main_link.h"

#include <QDialog>
#include <QPixmap>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vx::p1 {

// Declared ahead because each page keeps a pointer to its frame while the frame keeps a list of
// its pages.
class CWizardDlg;
class PictureButton;

// Base of all pages. Its hooks do nothing and refuse nothing: the bool hooks return true and the
// two step hooks return 0, so a derived page overrides just the moments it cares about.
class CWizardPage : public QWidget {
  public:
    CWizardPage(int id, QPixmap background);
    int id() const { return id_; }
    bool created() const { return created_; }
    bool active() const { return active_; }

    virtual bool OnCreatePage() { return true; }
    virtual void OnDestroyPage() {}
    virtual bool OnKillActive() { return true; }
    virtual void OnSetActive() {}
    virtual bool OnQueryCancel() { return true; }
    virtual int OnWizardBack() { return 0; }
    virtual int OnWizardNext() { return 0; }
    virtual bool OnWizardFinish() { return true; }

  protected:
    void paintEvent(QPaintEvent*) override;
    CWizardDlg* wizard() const { return wizard_; }

  private:
    // Lets the frame write wizard_, created_ and active_; derived pages can reach these only
    // through the accessors, which do not change them.
    friend class CWizardDlg;
    int id_;
    QPixmap background_;
    // Starts null and the constructor takes no frame, so a page's constructor must not count on
    // wizard().
    CWizardDlg* wizard_ = nullptr;
    bool created_ = false, active_ = false;
};

class CWizardDlg : public QDialog {
  public:
    static constexpr int kFinish = 12325;

    explicit CWizardDlg(QWidget* parent = nullptr);
    // Only appends: the order of the calls is the order of the pages, and neither null nor a page
    // added twice is filtered out here.
    void AddPage(CWizardPage* page) { pages_.push_back(page); }
    CWizardPage* FindPage(int id) const;
    CWizardPage* GetActivePage() const;
    int GetActiveIndex() const;
    bool ShowPage(CWizardPage* page);
    bool HideActivePage();
    bool ShowFirstPage();
    void SetTitle(const QString& text) { setWindowTitle(text); }
    void ShowFinish(int flag);
    void EnableBack(bool on);
    void EnableNext(bool on);
    void EnableFinish(bool on);

    void OnBack();
    void OnNext();
    void OnFinish();
    void OnCancel();
    // Escape and closing the window are Cancel.
    void reject() override { OnCancel(); }

    QPushButton* backButton() const { return back_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* finishButton() const { return finish_; }
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    // The program's own step of Back and Next when the page leaves the choice to the frame
    // (false stays on the page).
    virtual void takeOverOnBack() {}
    virtual bool takeOverOnNext(int position) {
        (void)position;
        // The plain frame has no step of its own, so it never holds a page back; a derived frame
        // returns false to do so.
        return true;
    }
    void closeEvent(QCloseEvent* event) override;
    // Raw pointers: emptying or destroying the vector does not delete the pages.
    std::vector<CWizardPage*> pages_;
    QRect placeholder_{0, 0, 500, 300};

  private:
    // These have no default value, so the constructor must set all four before an accessor is
    // used.
    QPushButton *back_, *next_, *finish_, *cancel_;
};

class COptionPage;

class CModelPage : public CWizardPage {
  public:
    CModelPage(MainDialogLink& link);
    int choice() const { return choice_; }
    void setChoice(int choice);
    void OnSetActive() override;
    bool OnKillActive() override;
    QRadioButton* shortThrow() const { return lens_; }
    QRadioButton* standard() const { return projective_; }

  private:
    void transfer();
    // Held by reference, as in the other pages: the link has to outlive the page.
    MainDialogLink& link_;
    // Starts at -1, which lets code tell an untouched page from one whose choice was set to 0 or
    // above.
    int choice_ = -1;
    QRadioButton *lens_, *projective_;
};

// Holds each option twice, as a public flag and as a check box, so the two have to be kept in
// step.
class COptionPage : public CWizardPage {
  public:
    COptionPage(MainDialogLink& link);
    // Three bools in a row: the compiler cannot catch a swapped pair, so keep the order ceiling,
    // start program, rear.
    void preset(bool ceiling, bool startProgram, bool rear);
    void OnSetActive() override;
    bool OnKillActive() override;
    void transfer();
    bool ceiling = false, startProgram = false, rear = false;
    QCheckBox* ceilingBox() const { return ceilingBox_; }
    QCheckBox* startBox() const { return startBox_; }
    QCheckBox* rearBox() const { return rearBox_; }

  private:
    MainDialogLink& link_;
    QCheckBox *ceilingBox_, *startBox_, *rearBox_;
};

class CAlignmentPage : public CWizardPage {
  public:
    CAlignmentPage(MainDialogLink& link);
    void OnSetActive() override;
    void startAlignment();
    PictureButton* button() const { return button_; }

  private:
    MainDialogLink& link_;
    // PictureButton is only declared in this header; code that calls anything on button() needs
    // its full definition.
    PictureButton* button_;
};

class CCalibrationPage : public CWizardPage {
  public:
    // Takes the option page by reference, so that page must be built before this one and outlive
    // it.
    CCalibrationPage(MainDialogLink& link, COptionPage& options);
    void OnSetActive() override;
    void startCalibration();
    PictureButton* button() const { return button_; }

  private:
    MainDialogLink& link_;
    COptionPage& options_;
    PictureButton* button_;
};

class CStartWizardDlg : public CWizardDlg {
  public:
    CStartWizardDlg(MainDialogLink& link, QWidget* parent = nullptr);
    // The main dialog's values on the pages, then the first page.
    void preset(int model, bool ceiling, bool startProgram, bool rear);
    CModelPage* modelPage() const { return model_; } // none in the vision edition
    COptionPage* optionPage() const { return options_; }
    CAlignmentPage* alignmentPage() const { return alignment_; }
    CCalibrationPage* calibrationPage() const { return calibration_; }

  protected:
    void takeOverOnBack() override;
    bool takeOverOnNext(int position) override;

  private:
    MainDialogLink& link_;
    // Stays null in the edition without this page, as does alignment_, so check both before use.
    // The option and calibration pages exist in both editions and have no default; the constructor
    // must set them.
    CModelPage* model_ = nullptr;
    COptionPage* options_;
    CAlignmentPage* alignment_ = nullptr;
    CCalibrationPage* calibration_;
};

} // namespace vx::p1
