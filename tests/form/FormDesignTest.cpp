// What both windows rely on when they build the form from its design.
#include "form/FormDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace krlc::form {
namespace {

const auto& Components = Form1Design.components;

bool Overlap(const Rect& a, const Rect& b)
{
    return a.left < b.Right() && b.left < a.Right() && a.top < b.Bottom() && b.top < a.Bottom();
}

// Components keep their places, so the client minimum is exactly their
// extent: every component inside, and no empty margin that scrolls.
TEST(FormDesign, ClientMinimumIsTheExtentOfTheComponents)
{
    const Size minimum = Form1Design.clientMinimum;
    int right = 0;
    int bottom = 0;
    for (const Component& component : Components) {
        const Rect& place = component.place;
        EXPECT_GE(place.left, 0) << component.name;
        EXPECT_GE(place.top, 0) << component.name;
        EXPECT_GT(place.width, 0) << component.name;
        EXPECT_GT(place.height, 0) << component.name;
        right = std::max(right, place.Right());
        bottom = std::max(bottom, place.Bottom());
    }
    EXPECT_EQ(right, minimum.width);
    EXPECT_EQ(bottom, minimum.height);
    // As designed, the window shows all without scroll bars.
    EXPECT_LE(minimum.width, Form1Design.clientSize.width);
    EXPECT_LE(minimum.height, Form1Design.clientSize.height);
    EXPECT_GT(Form1Design.outerSize.width, Form1Design.clientSize.width);
    EXPECT_GT(Form1Design.outerSize.height, Form1Design.clientSize.height);
}

TEST(FormDesign, ComponentsHaveOwnNamesAndPlaces)
{
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < Components.size(); ++i) {
        EXPECT_TRUE(names.insert(Components[i].name).second) << Components[i].name;
        for (std::size_t j = i + 1; j < Components.size(); ++j)
            EXPECT_FALSE(Overlap(Components[i].place, Components[j].place))
                << Components[i].name << " and " << Components[j].name;
    }
}

// Buttons and the editor take the focus in an order without gaps or
// doubles, panels never; the first in the order has it at start, so it shows.
TEST(FormDesign, FocusOrderCoversButtonsAndEditorOnce)
{
    std::vector<std::string_view> order(Components.size());
    std::size_t stops = 0;
    for (const Component& component : Components) {
        if (component.kind == ComponentKind::Panel) {
            EXPECT_EQ(component.tabOrder, NoTabStop) << component.name;
            continue;
        }
        ASSERT_GE(component.tabOrder, 0) << component.name;
        ASSERT_LT(std::size_t(component.tabOrder), Components.size()) << component.name;
        EXPECT_TRUE(order[std::size_t(component.tabOrder)].empty()) << component.name;
        order[std::size_t(component.tabOrder)] = component.name;
        ++stops;
    }
    order.resize(stops);
    EXPECT_EQ(std::count(order.begin(), order.end(), std::string_view()), 0) << "a gap in the order";
    ASSERT_EQ(Form1FocusOrder.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(Form1FocusOrder[i]->name, order[i]) << "at " << i;
    ASSERT_FALSE(order.empty());
    const auto first = std::find_if(Components.begin(), Components.end(),
                                    [&](const Component& component) { return component.name == order.front(); });
    EXPECT_TRUE(first->visible);
}

// Panels show their colour, from the design or the system's; a caption is
// never empty but the editor's.
TEST(FormDesign, OnlyPanelsHaveColoursAndEveryButtonAndPanelAText)
{
    for (const Component& component : Components) {
        if (component.kind != ComponentKind::Panel) {
            EXPECT_FALSE(component.colour) << component.name;
        }
        EXPECT_EQ(component.text.empty(), component.kind == ComponentKind::Memo) << component.name;
    }
}

} // namespace
} // namespace krlc::form
