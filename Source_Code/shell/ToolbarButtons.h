#pragma once

// The main window's tool bar as the tool-bar states see it: 14 buttons addressed by their
// 1-based index (1 New, 2 Wizard, 3 Open, 4 Save, 5 separator, 6 Upload, 7 Create, 8 Edit,
// 9 Delete, 10 separator, 11 Zoom, 12 Move, 13 Reset, 14 Preview), each with two independent
// attributes. Setting one never touches the other. A button that cannot be reached throws.
class ToolbarButtons {
public:
    virtual ~ToolbarButtons() = default;
    virtual void SetShown(int index, bool shown) = 0;
    virtual void SetEnabled(int index, bool enabled) = 0;
};
