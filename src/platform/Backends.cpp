/*
 * Two Backends sets chosen by name in Backends::Create: one builds SDL services with the steady
 * clock, the other the in-memory display, headless audio, a virtual clock and a message box that
 * writes to a stream. Each Create call returns a new object that the caller owns, so two calls
 * never share a display, clock or audio output.
 */
#include "platform/Backends.h"

#include "platform/HeadlessAudio.h"
#include "platform/HeadlessDisplay.h"
#include "platform/SdlAudio.h"
#include "platform/SdlDisplay.h"
#include "platform/SdlInput.h"

namespace vandrel::platform {
namespace {

class SdlBackends final : public Backends {
public:
    [[nodiscard]] std::string_view Name() const override { return kSdlBackends; }
    [[nodiscard]] std::unique_ptr<MessageBox> CreateMessageBox(std::ostream& err) const override {
        return std::make_unique<SdlMessageBox>(err);
    }
    [[nodiscard]] std::unique_ptr<Clock> CreateClock() const override { return std::make_unique<SteadyClock>(); }
    [[nodiscard]] std::unique_ptr<Display> CreateDisplay(const std::string& titleUtf8) const override {
        return std::make_unique<SdlDisplay>(titleUtf8);
    }
    [[nodiscard]] std::unique_ptr<EventSource> CreateDeviceEvents() const override {
        return std::make_unique<SdlInput>();
    }
    [[nodiscard]] std::unique_ptr<Audio> CreateAudio() const override { return std::make_unique<SdlAudio>(); }
};

class HeadlessBackends final : public Backends {
public:
    [[nodiscard]] std::string_view Name() const override { return kHeadlessBackends; }
    [[nodiscard]] std::unique_ptr<MessageBox> CreateMessageBox(std::ostream& err) const override {
        // Messages go to the given stream instead of a dialog, so the stream must outlive the box.
        return std::make_unique<StreamMessageBox>(err);
    }
    [[nodiscard]] std::unique_ptr<Clock> CreateClock() const override { return std::make_unique<VirtualClock>(); }
    [[nodiscard]] std::unique_ptr<Display> CreateDisplay(const std::string&) const override {
        return std::make_unique<HeadlessDisplay>();
    }
    // Headless runs have no device events, and callers get nullptr and must check for it.
    [[nodiscard]] std::unique_ptr<EventSource> CreateDeviceEvents() const override { return nullptr; }
    [[nodiscard]] std::unique_ptr<Audio> CreateAudio() const override { return std::make_unique<HeadlessAudio>(); }
};

}  // namespace

std::unique_ptr<Backends> Backends::Create(std::string_view name) {
    // Names compare exactly, case included, so "SDL" matches neither constant and gives nullptr.
    if (name == kSdlBackends) return std::make_unique<SdlBackends>();
    if (name == kHeadlessBackends) return std::make_unique<HeadlessBackends>();
    return nullptr;
}

}  // namespace vandrel::platform
