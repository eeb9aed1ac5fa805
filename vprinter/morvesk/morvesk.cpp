/*
 * Asks, deletes the queues one after another and keeps the outcome as an exit code. Start leads:
 * it calls RemoveQueues, which prints each result and moves the bar, and then judges the whole
 * list. With FNoConfirm set neither message box appears, so the printed lines and the exit code
 * alone carry the result.
 */
#include "vprinter/morvesk/morvesk.h"

#include "platform/msgbox.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdio>

using namespace vx::vprinter;

namespace {
const QString kCaption = QStringLiteral("Uninstall Scribora Virtual Printer");
} // namespace

bool NoConfirmArgument(const QStringList& Args) {
    return !Args.isEmpty() && Args.first() == QLatin1String("/noconfirm");
}

TfrmMorvesk::TfrmMorvesk(bool NoConfirm, QWidget* parent) : QWidget(parent), FNoConfirm(NoConfirm) {
    setObjectName(QStringLiteral("frmMorvesk"));
    setWindowTitle(kCaption);
    setFixedSize(418, 89);
    lbl1 = new QLabel(QStringLiteral("Stop Spooler"), this);
    pb1 = new QProgressBar(this);
    // One step for each name, whatever its result, so the bar is full after the last queue even
    // when some failed.
    pb1->setRange(0, int(kPrinterNames.size()));
    pb1->setValue(0);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lbl1);
    lay->addWidget(pb1);
    // Subtracting the window's own centre gives its top left corner: on a free area of 1920 by
    // 1080 at the origin, (959, 539) minus (208, 44) is (751, 495).
    if (QScreen* s = QApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

bool TfrmMorvesk::Start() {
    // Answering No leaves FExitCode at 0.
    if (!FNoConfirm &&
        vx::ShowMessageBox(this, kCaption, QStringLiteral("Do you want to delete Scribora Virtual Printer?"),
                           vx::MB_ICONQUESTION | vx::MB_YESNO) != vx::IDYES)
        return false;
    show();
    const QList<TQueueResult> results = RemoveQueues();
    if (!AllRemoved(results)) {
        FExitCode = 1;
        if (!FNoConfirm) {
            QStringList lines;
            for (const TQueueResult& r : results)
                lines << ResultLine(r);
            vx::ShowMessageBox(this, kCaption,
                               QStringLiteral("The virtual printer could not be removed completely:\n\n") +
                                   lines.join(QLatin1Char('\n')),
                               vx::MB_ICONERROR | vx::MB_OK);
        }
    }
    return true;
}

QList<TQueueResult> TfrmMorvesk::RemoveQueues() {
    lbl1->setText(QStringLiteral("Delete Scribora Vitual Printer"));
    QList<TQueueResult> results;
    for (const QString& name : kPrinterNames) {
        QApplication::processEvents(); // let the window repaint between the queues
        results << RemoveQueue(QueueName(name));
        std::printf("%s\n", qPrintable(ResultLine(results.last())));
        std::fflush(stdout);
        pb1->setValue(int(results.size()));
    }
    return results;
}
