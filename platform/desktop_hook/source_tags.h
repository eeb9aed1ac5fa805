// Who produced a pointer event, told by the name of the input device it came from.
#pragma once

#include "platform/inject/input_sink.h"

#include <cstdint>
#include <string_view>

namespace vx::desktop {

// The extra information the desktop pen reads: 0 a physical mouse, 0xFFFE a camera pointer
// program, 0xFFFF the tool bar's own injected buttons, any other value another source.
inline constexpr uint32_t kPlainMouseTag = 0;
inline constexpr uint32_t kPointerInputTag = vx::inject::kPointerInputTag;
inline constexpr uint32_t kOwnClickTag = 0xFFFF;
inline constexpr uint32_t kOtherSourceTag = 1;

// The pointer programs name their injecting devices with "(tag FFFE)" (platform/inject); the X server's test
// device carries events that programs inject through it (ours and others'); every other
// device is a mouse, touch pad or tablet in the hands of the teacher.
inline bool IsPointerProgramDevice(std::string_view Name) {
    return Name.find("(tag FFFE)") != std::string_view::npos;
}
inline bool IsInjectionDevice(std::string_view Name) {
    return Name.find("XTEST") != std::string_view::npos;
}
inline uint32_t SourceTag(std::string_view Name) {
    if (IsPointerProgramDevice(Name)) return kPointerInputTag;
    if (IsInjectionDevice(Name)) return kOtherSourceTag;
    return kPlainMouseTag;
}

} // namespace vx::desktop
