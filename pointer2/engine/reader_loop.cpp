// The reader thread: its start and stop, and one pass of each reader mode.
#include "pointer2/engine/lucetra2maincontrol.h"

#include <QDebug>
#include <QElapsedTimer>

#include <opencv2/core.hpp>

#include <thread>

namespace vx::p2 {

// Runs the thread that reads the units. startReader stores unit and mode and launches readerLoop,
// which picks a pass by mode: image passes collect blocks into frames for handleFrame, run-record
// passes draw lit runs into a mask, and tracking feeds the trackers and then the contact output.
// Clearing runFlag_ ends the loop, and stopReader joins the thread before the shared buffers,
// units and output serve another state.
FtdiHandle* lucetra2maincontrol::handle(int unit) const {
    return link_->deviceHandle(config_.unit(unit).linkIndex);
}

void lucetra2maincontrol::startReader(int unit, int mode) {
    readerUnit_ = unit;
    readerMode_ = mode;
    // The engineer mode sets the flag on the window thread; the reader reads its own copy.
    saveTrackingImages_ = config_.settings().debug;
    if (reader_.joinable()) reader_.join(); // a loop that ended by itself
    // Set after the join; raised earlier, it could keep the old loop running and the join waiting.
    runFlag_ = true;
    reader_ = std::thread([this] { readerLoop(); });
}

// Must not be called on the reader thread, which cannot join itself; code there asks for a state
// change by signal instead. A call with no reader running still sends ready units their sequence 0
// and hides the window.
void lucetra2maincontrol::stopReader() {
    if (reader_.joinable()) {
        runFlag_ = false;
        // The loop polls with short reads, so it ends within a pass; it is always joined,
        // because the next state reuses the buffers and the units it works on.
        QElapsedTimer t;
        t.start();
        reader_.join();
        if (t.elapsed() > 3000) qWarning() << "reader took" << t.elapsed() << "ms to stop";
    }
    // Done after the join, so no later pass can press a contact again; without it, contacts down
    // at the stop would stay down. Setting Idle below keeps a second stop from repeating it.
    if (readerMode_ == readermode::Tracking) {
        if (touchInjection_)
            output_->liftAllContacts();
        else
            for (int i = 0; i < 4; ++i)
                output_->releaseContact(i);
    }
    readerMode_ = readermode::Idle;
    if (devicesReady_)
        for (int u = 0; u < unitCount_; ++u)
            link_->runModeSequence(u, 0);
    onWindow([](CalibWindow& w) { w.hideWindow(); });
}

void lucetra2maincontrol::readerLoop() {
    running_ = true;
    if (!runFlag_) {
        running_ = false;
        return;
    }
    while (runFlag_) {
        if (!devicesReady_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        switch (readerMode_.load()) {
        case readermode::Alignment:
            // A switch uses up this pass; reading in the new type begins with the next one.
            if (takeRequestedStreamType()) break;
            if (alignmentStream_.current == 1)
                alignmentRunPass();
            else
                imagePass(readermode::Alignment);
            break;
        case readermode::Manual:
        case readermode::Automatic:
        case readermode::Threshold:
            imagePass(readerMode_);
            break;
        case readermode::Tracking:
            trackingPass();
            break;
        case readermode::LaserCheck:
            laserCheckPass();
            break;
        default:
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            break;
        }
    }
    running_ = false;
}

bool lucetra2maincontrol::takeRequestedStreamType() {
    // The engineer mode asks for another stream type between two passes, in either direction:
    // camera images to run records and back.
    const int requested = alignmentStream_.requested;
    // A mode change still in progress holds the switch back, so this pass reads the current type.
    if (requested == alignmentStream_.current || alignmentStream_.changeInProgress) return false;
    UnitState& u = units_[static_cast<size_t>(readerUnit_.load())];
    if (requested == 1)
        u.runParser.reset();
    else
        u.frames.reset();
    u.warmup = 0;
    alignmentStream_.current = requested;
    return true;
}

void lucetra2maincontrol::imagePass(int mode) {
    const int unit = readerUnit_;
    FtdiHandle* h = handle(unit);
    UnitState& u = units_[static_cast<size_t>(unit)];
    // At most 100 blocks, 64,000 bytes, per pass, with runFlag_ tested before each block. A block
    // shorter than 640 bytes is still fed, then ends the pass.
    for (int i = 0; i < 100 && runFlag_; ++i) {
        uint32_t got = 0;
        if (link_->readBlock(h, readBuffer_.data(), 640, &got) != ft::OK) return;
        const bool ok = u.frames.feed(readBuffer_.data(), static_cast<int>(got),
                                      [&](const FrameBuffer& f) { handleFrame(mode, unit, f); });
        if (!ok) return;
        if (got < 640) return;
    }
}

void lucetra2maincontrol::handleFrame(int mode, int unit, const FrameBuffer& frame) {
    switch (mode) {
    case readermode::Alignment:
        alignmentFrame(frame);
        break;
    case readermode::Manual:
        manualFrame(unit, frame);
        break;
    case readermode::Automatic:
        automaticFrame(unit, frame);
        break;
    case readermode::Threshold:
        thresholdFrame(unit, frame);
        break;
    default:
        break;
    }
}

namespace {
QImage toImage(const cv::Mat& m) {
    if (m.depth() != CV_8U) {
        qWarning() << "Image cannot be converted.";
        return {};
    }
    if (m.channels() == 3)
        return QImage(m.data, m.cols, m.rows, int(m.step), QImage::Format_RGB888).rgbSwapped();
    if (m.channels() == 1) {
        QImage img(m.data, m.cols, m.rows, int(m.step), QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int i = 0; i < 256; ++i)
            table.push_back(qRgb(i, i, i));
        img.setColorTable(table);
        // The image over m.data does not own its pixels, and alignmentRunPass clears runMask right
        // after emitting, so the receiver needs a deep copy.
        return img.copy();
    }
    qWarning() << "Image cannot be converted.";
    return {};
}
} // namespace

void lucetra2maincontrol::alignmentFrame(const FrameBuffer& frame) {
    cv::Mat colour;
    frame.copyRotatedColour(colour);
    emit updateAlignImage(toImage(colour));
}

// Takes one byte per call. A completed lit run is drawn into runMask and returns false; a
// completed record of another type returns true, which tells the caller to use the mask and then
// clear it.
bool lucetra2maincontrol::readRunFrame(int unit) {
    UnitState& u = units_[static_cast<size_t>(unit)];
    uint32_t got = 0;
    if (link_->readBlock(handle(unit), readBuffer_.data(), 1, &got) != ft::OK || got == 0) return false;
    if (!u.runParser.feed(readBuffer_[0])) return false;
    const RunRecord& r = u.runParser.record();
    if (r.type != kRunLit) return true;
    applyRun(r, u.runMask);
    return false;
}

void lucetra2maincontrol::alignmentRunPass() {
    const int unit = readerUnit_;
    UnitState& u = units_[static_cast<size_t>(unit)];
    // Ten successful reads, at counts 0 to 9, are thrown away before parsing starts.
    if (u.warmup <= 9) {
        uint32_t got = 0;
        if (link_->readBlock(handle(unit), readBuffer_.data(), 65536, &got) == ft::OK) ++u.warmup;
        return;
    }
    if (!readRunFrame(unit)) return;
    emit updateAlignImage(toImage(u.runMask));
    u.runMask.setTo(0);
}

void lucetra2maincontrol::trackingPass() {
    const int n = unitCount_;
    for (int k = 0; k < n; ++k) {
        UnitState& u = units_[static_cast<size_t>(k)];
        FtdiHandle* h = handle(k);
        uint32_t got = 0;
        if (u.warmup <= 9) {
            if (link_->readBlock(h, readBuffer_.data(), 65536, &got) == ft::OK) ++u.warmup;
            continue;
        }
        // A finished unit is not read again until its partner is finished too, so with two units
        // the contact step gets one frame from each.
        if (u.frameComplete) continue;
        if (link_->readBlock(h, readBuffer_.data(), 1, &got) != ft::OK || got == 0) continue;
        if (trackers_[static_cast<size_t>(k)].trackByte(readBuffer_[0])) {
            // The map is built anew for each frame, so changed settings act from the next frame.
            trackers_[static_cast<size_t>(k)].frameStep(trackingMap(k));
            u.frameComplete = true;
        }
    }
    if (n == 1 && units_[0].frameComplete) {
        contactStepNow();
        units_[0].frameComplete = false;
    } else if (n == 2 && units_[0].frameComplete && units_[1].frameComplete) {
        contactStepNow();
        units_[0].frameComplete = units_[1].frameComplete = false;
    }
}

void lucetra2maincontrol::contactStepNow() {
    // One copy serves the whole step, since setEventTarget may change the target meanwhile.
    const uint32_t target = eventTarget_;
    ContactOutputState st;
    st.boardVisible = target != 0 && env_.sink->windowVisible(target);
    if (st.boardVisible) output_->setTarget(target);
    output_->setBoardVisible(st.boardVisible);
    output_->configure(0.8, true, true);
    st.outputEnabled = outputEnabled_;
    st.touchInjection = touchInjection_;
    st.desktopMode = desktopMode_;
    contactStep(trackers_, unitCount_, *output_, st);
}

void lucetra2maincontrol::laserCheckPass() {
    if (!readRunFrame(0)) return;
    // The check looks for a spot as the manual calibration does; only the unit's lamp shows it.
    Spot spot;
    findCalibrationSpot(units_[0].runMask, calibScratch_, spot);
    // Without clearing, the next frame's runs would be added to this one's.
    units_[0].runMask.setTo(0);
}

} // namespace vx::p2
