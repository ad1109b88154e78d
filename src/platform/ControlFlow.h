#pragma once
// Ways of leaving loops from any depth that are not failures: a reset of
// the game, a silent end of the run. They derive neither from Exception nor
// from std::exception, so no handler of errors can swallow them; only a
// handler that names them (the outer frame loop) stops them.

namespace vandrel {

class ControlFlow {
public:
    // `name` is a string literal; the error handler shows it only if one of
    // these escapes every loop that should have stopped it.
    explicit ControlFlow(const char* name) : name_(name) {}
    virtual ~ControlFlow() = default;
    [[nodiscard]] const char* Name() const { return name_; }

private:
    const char* name_;
};

// Leaves the current operation without a message (the platform's silent abort).
class EAbort : public ControlFlow {
public:
    EAbort() : ControlFlow("Operation aborted") {}
};

}  // namespace vandrel
