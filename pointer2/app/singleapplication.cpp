/*
 * Passes the message filter's signals on as the application's own and keeps the named mutex that
 * marks the running instance.
 */
#include "pointer2/app/singleapplication.h"

namespace vx::p2 {

SingleApplication::SingleApplication(int& argc, char** argv) : QApplication(argc, argv) {
    connect(&filter_, &Lucetra2MessageFilter::eventData, this, &SingleApplication::eventData);
    connect(&filter_, &Lucetra2MessageFilter::keyActionSend, this, &SingleApplication::keyActionSend);
}

SingleApplication::~SingleApplication() = default;

bool SingleApplication::lock() {
    // A repeated call asks the mutex already made, even a refused one, and does not create
    // another.
    if (instance_) return instance_->IsOwner();
    instance_ = std::make_unique<vx::msg::NamedMutex>(QLatin1String(kTitle));
    return instance_->IsOwner();
}

} // namespace vx::p2
