#pragma once
#include <memory>
#include <mutex>

/// Base of plain objects of which the process has one, made on first use.
template <class T>
class NormalSingleton {
public:
    static T& Instance() {
        if (!s_instance) {
            std::lock_guard<std::mutex> lock(s_locker);
            if (!s_instance) s_instance = std::make_unique<T>();
        }
        return *s_instance;
    }

private:
    inline static std::unique_ptr<T> s_instance;
    inline static std::mutex s_locker;
};
