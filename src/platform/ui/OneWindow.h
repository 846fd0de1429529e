#pragma once

#include <QPointer>
#include <utility>

// The one open window of a kind, for the windows of which at most one is open at a
// time: loaded on first use, and gone (so that the next use loads a fresh one) as
// soon as it is destroyed or released.
template <typename Window> class OneWindow {
public:
    // The open window, or nullptr.
    static Window* get() { return s_window.data(); }
    // The open window, loaded first with these arguments when there is none.
    template <typename... Arguments> static Window& load(Arguments&&... arguments) {
        if (!s_window)
            s_window = new Window(std::forward<Arguments>(arguments)...);
        return *s_window;
    }

    // Forgets a window that is closing (and will be deleted later), so that the next
    // use loads a fresh one.
    static void release(const Window* window) {
        if (s_window == window)
            s_window = nullptr;
    }

private:
    static inline QPointer<Window> s_window;
};
