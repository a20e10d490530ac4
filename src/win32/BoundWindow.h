// A C++ object bound to its window: given to CreateWindowExW as the creation
// parameter, kept in the window (GWLP_USERDATA) from WM_NCCREATE to
// WM_NCDESTROY, with every message in between handed to one of its members.
#pragma once

#include <windows.h>

namespace krlc::win32 {

// The object a bound window belongs to, or nullptr before WM_NCCREATE and
// after WM_NCDESTROY.
template <class Object>
Object* BoundObject(HWND window)
{
    return reinterpret_cast<Object*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The window procedure of a class whose windows belong to an Object: `Window`
// is the member that holds the window's handle while it lives, `Handler` the
// member that takes its messages.
template <class Object, HWND Object::*Window, LRESULT (Object::*Handler)(UINT, WPARAM, LPARAM)>
LRESULT CALLBACK BoundWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        if (auto* object = static_cast<Object*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams)) {
            object->*Window = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(object));
        }
    }
    Object* object = BoundObject<Object>(window);
    if (object == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        object->*Window = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return (object->*Handler)(message, wParam, lParam);
}

} // namespace krlc::win32
