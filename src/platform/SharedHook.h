#pragma once
// A stand-in that a test puts in place of a call to the system (a writer
// that fails, a share that hangs, a hook told of each look) while threads
// of the program may be calling it: a recovery copy's writer, a look left
// to a share. Each caller takes the one installed and holds it for as long
// as it uses it, so a test that replaces or removes it meanwhile frees
// nothing still running, and every thread sees a whole one.

#include <memory>
#include <mutex>
#include <utility>

template <class T>
class SharedHook {
public:
    // The one installed now (empty when none), held by the caller.
    std::shared_ptr<const T> get() const
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_installed;
    }
    void set(T installed)
    {
        auto next = std::make_shared<const T>(std::move(installed));
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_installed.swap(next);
        }
        // The one before goes here, or with its last caller.
    }

private:
    mutable std::mutex m_lock;
    std::shared_ptr<const T> m_installed = std::make_shared<const T>();
};
