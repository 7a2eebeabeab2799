#pragma once

// The base of a process-wide object of class T: the instance pointer of T lives here and
// is cleared when the instance is destroyed, so the next accessor call makes a new one.

namespace orlend::utils
{

template <typename T>
class Singleton
{
public:
    virtual ~Singleton() { s_instance = nullptr; }

protected:
    Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static inline T* s_instance = nullptr;
};

} // namespace orlend::utils
