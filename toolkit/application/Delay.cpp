#include "toolkit/application/Delay.h"

#include <memory>
#include <utility>

#include "toolkit/IPlatform.h"

namespace tk {

namespace {

/// Owns a suspended coroutine until the timer resumes it; destroys it when the timer is
/// dropped unfired.
class Resumption {
public:
    explicit Resumption(std::coroutine_handle<> coroutine)
        : coroutine_(coroutine)
    {
    }
    Resumption(const Resumption&) = delete;
    Resumption& operator=(const Resumption&) = delete;
    ~Resumption()
    {
        if (coroutine_ && armed_) {
            coroutine_.destroy();
        }
    }

    void Arm() { armed_ = true; }
    void Resume()
    {
        auto coroutine = std::exchange(coroutine_, nullptr);
        if (coroutine) {
            coroutine.resume();
        }
    }

private:
    std::coroutine_handle<> coroutine_;
    // Until the timer is armed a failure propagates into the coroutine, which then still owns
    // its frame.
    bool armed_ = false;
};

} // namespace

void Delay::await_suspend(std::coroutine_handle<> coroutine) const
{
    auto& platform = Platform::Current();
    auto resumption = std::make_shared<Resumption>(coroutine);
    platform.StartTimer(duration_, [resumption] {
        resumption->Resume();
        return false;
    });
    resumption->Arm();
}

} // namespace tk
