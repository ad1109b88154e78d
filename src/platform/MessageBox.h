#pragma once
// Error messages for the user. Every message also goes to stderr, word for
// word, so that a run without a screen (or a box nobody sees) still says
// what went wrong.

#include <iosfwd>
#include <string>

namespace vandrel::platform {

class MessageBox {
public:
    virtual ~MessageBox() = default;
    // Shows `text` with the error icon under `caption`; both UTF-8. Returns
    // when the user has dismissed it.
    virtual void ShowError(const std::string& caption, const std::string& text) = 0;
};

// A desktop message box (no owner window, OK button only) after the text has
// gone to `err`. Works before any window exists; if no box can be shown the
// text on `err` is all there is.
class SdlMessageBox final : public MessageBox {
public:
    explicit SdlMessageBox(std::ostream& err) : err_(err) {}
    void ShowError(const std::string& caption, const std::string& text) override;

private:
    std::ostream& err_;
};

// Headless runs: the text on `err` only.
class StreamMessageBox final : public MessageBox {
public:
    explicit StreamMessageBox(std::ostream& err) : err_(err) {}
    void ShowError(const std::string& caption, const std::string& text) override;

private:
    std::ostream& err_;
};

}  // namespace vandrel::platform
