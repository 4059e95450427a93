#include "shell/modOvoCreator_SetToolbarState.h"

#include "shell/SkipOnError.h"
#include "shell/ToolbarButtons.h"

#include <array>

namespace {

// One row of the state table. For the shown attribute of buttons 7 to 14: 'S' shown, 'H'
// hidden. Save and Upload carry their own columns; Upload's enabled attribute is optional.
struct StateRow {
    bool saveEnabled;
    bool uploadShown;
    bool setUploadEnabled;
    bool uploadEnabled;
    const char* shown7to14;
};

constexpr std::array<StateRow, 6> kStates = {{
    {true, true, true, true, "HSSSSSSH"},
    {true, true, true, true, "HSSSHHHS"},
    {true, true, true, true, "HSSHHHHH"},
    {true, true, true, true, "SHHHHHHH"},
    {false, false, true, false, "HHHHHHHH"},
    {false, false, false, false, "HHHHHHHH"},
}};

} // namespace

// Each statement on its own: a button that cannot be reached (the window is being torn down) is
// left as it is, and the others are still set.
void modOvoCreator_SetToolbarState(ToolbarButtons& buttons, int state, bool wizardRunning) {
    if (state >= 1 && state <= 6) {
        const StateRow& row = kStates[static_cast<std::size_t>(state - 1)];
        skipOnError([&] { buttons.SetEnabled(4, row.saveEnabled); });
        skipOnError([&] { buttons.SetShown(6, row.uploadShown); });
        if (row.setUploadEnabled)
            skipOnError([&] { buttons.SetEnabled(6, row.uploadEnabled); });
        for (int index = 7; index <= 14; ++index)
            skipOnError([&] { buttons.SetShown(index, row.shown7to14[index - 7] == 'S'); });
    }
    skipOnError([&] { buttons.SetShown(1, true); });
    skipOnError([&] { buttons.SetEnabled(2, !wizardRunning); });
    skipOnError([&] { buttons.SetShown(3, true); });
}
