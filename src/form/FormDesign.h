// The main window as designed, the one description that both windows build
// their form from: its settings and its components, each with its place in
// the client area, its text, colour, visibility at start and place in the
// focus order. Sizes are pixels at 96 dpi. What the handlers change later is
// FormModel's.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace krlc::form {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend constexpr bool operator==(Colour, Colour) = default;
};

inline constexpr Colour Fuchsia{255, 0, 255};
inline constexpr Colour Yellow{255, 255, 0};
inline constexpr Colour Red{255, 0, 0};
inline constexpr Colour Lime{0, 255, 0};

struct Point {
    int x = 0;
    int y = 0;
};

struct Size {
    int width = 0;
    int height = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int Right() const { return left + width; }
    constexpr int Bottom() const { return top + height; }
};

enum class ComponentKind {
    // A push button, its text centred, without access keys. The button with
    // the focus is drawn as the default one; Enter or Space presses it.
    Button,
    // A caption in one line, centred both ways, on the panel's colour inside
    // a one-pixel raised bevel. No tab stop; no click.
    Panel,
    // The multi-line editor, on the window colour in a sunken edge: no
    // wrapping and no scroll bars (the view follows the caret), Enter breaks
    // the line, Tab moves the focus on, the selection shows only while it
    // has the focus. It starts empty.
    Memo,
};

inline constexpr int NoTabStop = -1;

struct Component {
    std::string_view name; // as the code names it
    ComponentKind kind;
    Rect place;            // from the top-left corner of the client area
    std::string_view text; // UTF-8
    std::optional<Colour> colour; // nothing: the system's colour for the kind
    bool visible;          // at start
    int tabOrder;          // its place in the focus order, from 0; NoTabStop for a panel
};

struct FormDesign {
    std::string_view caption;
    Point position;        // of the outer top-left corner; the window is not centred or cascaded
    Size outerSize;        // frame and caption bar included
    Size clientSize;
    Size clientMinimum;    // the extent of the components: a smaller client area scrolls
    std::string_view fontFamily; // every component uses the window's font
    int fontPoints;
    std::array<Component, 12> components; // in the order the code declares them
};

inline constexpr FormDesign Form1Design{
    .caption = "Конвертер Кириллица => Латиница (Murqend 2007)",
    .position = {422, 200},
    .outerSize = {445, 551},
    .clientSize = {437, 517},
    .clientMinimum = {369, 513},
    .fontFamily = "MS Sans Serif",
    .fontPoints = 8,
    .components = {{
        {"Button1", ComponentKind::Button, {272, 408, 97, 25}, "Выход", {}, true, 0},
        {"Memo1", ComponentKind::Memo, {24, 72, 345, 281}, "", {}, true, 1},
        {"Button2", ComponentKind::Button, {136, 408, 129, 25}, "КРЛЦ=>Латиница", {}, true, 2},
        {"Button3", ComponentKind::Button, {24, 408, 105, 25}, "Открыть файл", {}, true, 3},
        {"Button4", ComponentKind::Button, {24, 440, 105, 25}, "Записать файл", {}, false, 4},
        {"Panel1", ComponentKind::Panel, {24, 368, 121, 25}, "Состояние", Yellow, true, NoTabStop},
        {"Panel2", ComponentKind::Panel, {152, 368, 217, 25}, "Файл не загружен!", Red, true, NoTabStop},
        {"Panel3", ComponentKind::Panel, {136, 48, 121, 17}, "Значение", {}, true, NoTabStop},
        {"Panel4", ComponentKind::Panel, {16, 16, 345, 25}, "Редакция V 1.0 - перекодировка Eng =>Rus =>Eng",
         Fuchsia, true, NoTabStop},
        {"Panel5", ComponentKind::Panel, {48, 48, 81, 17}, "Кол-во строк:", {}, true, NoTabStop},
        {"Button6", ComponentKind::Button, {136, 440, 129, 25}, "Латиница=>КРЛЦ", {}, true, 5},
        {"Panel6", ComponentKind::Panel, {24, 488, 345, 25},
         "Только для Ultima Underworld 1(Floppy Version) - Font5x6p.sys!!!", {}, true, NoTabStop},
    }},
};

// The component of Form1Design of that name; a name it lacks does not compile.
consteval const Component& Form1Component(std::string_view name)
{
    for (const Component& component : Form1Design.components)
        if (component.name == name)
            return component;
    throw "Form1Design has no component of that name";
}

// The components that take the focus, in the order Tab moves it on; the
// first has it at start.
inline constexpr auto Form1FocusOrder = [] {
    constexpr auto stops = std::size_t(std::count_if(
        Form1Design.components.begin(), Form1Design.components.end(),
        [](const Component& component) { return component.tabOrder != NoTabStop; }));
    std::array<const Component*, stops> order{};
    for (const Component& component : Form1Design.components)
        if (component.tabOrder != NoTabStop)
            order[std::size_t(component.tabOrder)] = &component;
    return order;
}();

} // namespace krlc::form
