/*
 * Tests modOvoCreator_SetToolbarState against a fake bar of fourteen buttons that records each
 * button's shown and enabled attributes as letters. Each state is applied to two bars, one all
 * shown and enabled and one all hidden and disabled. A letter that agrees in both expected strings
 * was written by the state, and a letter that differs was left alone. Further tests cover the
 * wizard button's running flag, an attribute that one state sets and a later state keeps, and a
 * button whose setters throw.
 */
#include "shell/ToolbarButtons.h"
#include "shell/modOvoCreator_SetToolbarState.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

// 14 buttons; index 0 unused. Each attribute is written as a letter so that a whole bar can
// be compared with one string: shown S/H, enabled E/D.
class FakeButtons : public ToolbarButtons {
public:
    // Fills slots 1..14 only; slot 0 keeps '?' and is dropped by shown() and enabled().
    FakeButtons(bool shown, bool enabled) {
        for (int i = 1; i <= 14; ++i) {
            shown_[i] = shown ? 'S' : 'H';
            enabled_[i] = enabled ? 'E' : 'D';
        }
    }
    void SetShown(int index, bool shown) override {
        // The throw comes before the write, so the failing button keeps its starting letter. The
        // default 0 is the slot that the accessors drop.
        if (index == failing)
            throw std::runtime_error("unreachable");
        // at() throws std::out_of_range for an index past 14 instead of writing outside the
        // string.
        shown_.at(index) = shown ? 'S' : 'H';
    }
    void SetEnabled(int index, bool enabled) override {
        if (index == failing)
            throw std::runtime_error("unreachable");
        enabled_.at(index) = enabled ? 'E' : 'D';
    }
    // Because slot 0 is dropped, character i-1 is button i; enabled()[1] is button 2 and
    // shown()[5] is button 6.
    std::string shown() const { return shown_.substr(1); }
    std::string enabled() const { return enabled_.substr(1); }
    int failing = 0;

private:
    std::string shown_ = std::string(15, '?');
    std::string enabled_ = std::string(15, '?');
};

struct Case {
    int state;
    // Expected buttons 1..14 from an all-shown, all-enabled start and from an all-hidden,
    // all-disabled start (wizard not running).
    const char* shownFromShown;
    const char* enabledFromEnabled;
    const char* shownFromHidden;
    const char* enabledFromDisabled;
};

// Columns:                 1234567890abcd
const Case kCases[] = {
    {1, "SSSSSSHSSSSSSH", "EEEEEEEEEEEEEE", "SHSHHSHSSSSSSH", "DEDEDEDDDDDDDD"},
    {2, "SSSSSSHSSSHHHS", "EEEEEEEEEEEEEE", "SHSHHSHSSSHHHS", "DEDEDEDDDDDDDD"},
    {3, "SSSSSSHSSHHHHH", "EEEEEEEEEEEEEE", "SHSHHSHSSHHHHH", "DEDEDEDDDDDDDD"},
    {4, "SSSSSSSHHHHHHH", "EEEEEEEEEEEEEE", "SHSHHSSHHHHHHH", "DEDEDEDDDDDDDD"},
    {5, "SSSSSHHHHHHHHH", "EEEDEDEEEEEEEE", "SHSHHHHHHHHHHH", "DEDDDDDDDDDDDD"},
    {6, "SSSSSHHHHHHHHH", "EEEDEEEEEEEEEE", "SHSHHHHHHHHHHH", "DEDDDDDDDDDDDD"},
    {0, "SSSSSSSSSSSSSS", "EEEEEEEEEEEEEE", "SHSHHHHHHHHHHH", "DEDDDDDDDDDDDD"},
    {7, "SSSSSSSSSSSSSS", "EEEEEEEEEEEEEE", "SHSHHHHHHHHHHH", "DEDDDDDDDDDDDD"},
    {-1, "SSSSSSSSSSSSSS", "EEEEEEEEEEEEEE", "SHSHHHHHHHHHHH", "DEDDDDDDDDDDDD"},
};

// A worked reading of row 1: column 8 is S from both starts, so state 1 shows button 8. Column 2
// is S from shown and H from hidden, so no state writes button 2's shown attribute.
TEST(ToolbarState, EachStateSetsItsRowAndLeavesTheRest) {
    for (const Case& c : kCases) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        FakeButtons fromShown(true, true);
        // false means the wizard is not running, which leaves button 2 enabled in every
        // fromDisabled column.
        modOvoCreator_SetToolbarState(fromShown, c.state, false);
        EXPECT_EQ(fromShown.shown(), c.shownFromShown);
        EXPECT_EQ(fromShown.enabled(), c.enabledFromEnabled);

        FakeButtons fromHidden(false, false);
        modOvoCreator_SetToolbarState(fromHidden, c.state, false);
        EXPECT_EQ(fromHidden.shown(), c.shownFromHidden);
        EXPECT_EQ(fromHidden.enabled(), c.enabledFromDisabled);
    }
}

TEST(ToolbarState, WizardButtonFollowsTheRunningFlagInEveryState) {
    // The loop also covers 0 and 7, which the table treats like -1: only the common buttons 1 to 3
    // are touched.
    for (int state = 0; state <= 7; ++state) {
        FakeButtons buttons(true, true);
        modOvoCreator_SetToolbarState(buttons, state, true);
        // Button 2 is disabled while the wizard runs and enabled again by the next call with
        // false.
        EXPECT_EQ(buttons.enabled()[1], 'D') << state;
        modOvoCreator_SetToolbarState(buttons, state, false);
        EXPECT_EQ(buttons.enabled()[1], 'E') << state;
    }
}

// State 4 enables button 6, and state 6 hides it without writing its enabled attribute. Row 6
// bears this out, with D from disabled and E from enabled in column 6.
TEST(ToolbarState, UploadKeepsItsEnabledAttributeThroughTheWizardState) {
    FakeButtons buttons(false, false);
    modOvoCreator_SetToolbarState(buttons, 4, false);
    modOvoCreator_SetToolbarState(buttons, 6, false);
    EXPECT_EQ(buttons.shown()[5], 'H');
    EXPECT_EQ(buttons.enabled()[5], 'E');
}

TEST(ToolbarState, AFailingButtonDoesNotStopTheOthers) {
    FakeButtons buttons(false, false);
    // Both setters now throw for button 8.
    buttons.failing = 8;
    modOvoCreator_SetToolbarState(buttons, 1, false);
    // Only column 8 differs from row 1's fromHidden string, where it stays H. Buttons 9 to 14
    // after it are still set, so one throwing button does not end the pass.
    EXPECT_EQ(buttons.shown(), "SHSHHSHHSSSSSH");
    EXPECT_EQ(buttons.enabled(), "DEDEDEDDDDDDDD");
}

} // namespace
