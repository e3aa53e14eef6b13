#pragma once

#include <utility>

// Runs a function when the scope ends, however it ends (return, co_return,
// exception): flags that mark work in flight are cleared on every exit.
template<typename F> class ScopeExit
{
public:
    explicit ScopeExit(F f)
        : m_f(std::move(f))
    { }
    ~ScopeExit()
    {
        if (m_active)
            m_f();
    }
    ScopeExit(const ScopeExit &) = delete;
    ScopeExit &operator=(const ScopeExit &) = delete;
    // Handed out by a function that starts the work: only the last holder runs it.
    ScopeExit(ScopeExit &&other) noexcept
        : m_f(std::move(other.m_f))
        , m_active(std::exchange(other.m_active, false))
    { }
    // For a hand-over: the caller takes over the clean-up.
    void release() { m_active = false; }

private:
    F m_f;
    bool m_active = true;
};
