// The window lookup of a running program: shown windows of the user's programs through the message
// layer, each class asked at most every quarter second (the engine asks for every camera packet).
#pragma once

#include "pointer1/engine/engine_host.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace vx::p1 {

class DesktopWindowLookup : public WindowLookup {
  public:
    msg::HWND findVisible(const char* className) override;

  private:
    struct Answer {
        msg::HWND window = 0;
        std::chrono::steady_clock::time_point asked{};
    };
    std::mutex mu_;
    std::map<std::string, Answer> answers_;
};

} // namespace vx::p1
