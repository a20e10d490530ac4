// GDI's handles, each given back when its owner goes out of scope.
#pragma once

#include <windows.h>

#include <utility>

namespace krlc::win32 {

// A font, brush, pen or bitmap this program made (DeleteObject when done).
template <class Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle) noexcept : handle(handle) {}
    GdiObject(GdiObject&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
    GdiObject& operator=(GdiObject&& other) noexcept
    {
        std::swap(handle, other.handle);
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject()
    {
        if (handle)
            DeleteObject(handle);
    }

    Handle Get() const noexcept { return handle; }

private:
    Handle handle = nullptr;
};

// The screen's device context, for reading what the screen is like.
class ScreenContext {
public:
    ScreenContext() noexcept : dc(GetDC(nullptr)) {}
    ScreenContext(const ScreenContext&) = delete;
    ScreenContext& operator=(const ScreenContext&) = delete;
    ~ScreenContext() { ReleaseDC(nullptr, dc); }

    HDC Get() const noexcept { return dc; }

private:
    HDC dc;
};

// An object selected into a device context while in scope; a null object
// selects nothing.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) noexcept : dc(dc), previous(object ? SelectObject(dc, object) : nullptr) {}
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection()
    {
        if (previous)
            SelectObject(dc, previous);
    }

private:
    HDC dc;
    HGDIOBJ previous;
};

} // namespace krlc::win32
