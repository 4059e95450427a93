#pragma once

#include <QPointer>
#include <QWidget>
#include <array>

// The project windows of a run: 100 slots, 0 to 99, filled in turn. The count only grows: a
// closed window keeps its slot, so a run opens at most 100 project windows in all. A window
// that failed to open leaves the count as it was, and the next one takes its slot.
class DocumentTable {
public:
    static constexpr int kSlots = 100;

    // The slot the next window takes. Throws platform::Error ("Subscript out of range") when
    // all 100 are used.
    int NextSlot() const;
    // Puts the window into slot i without counting it yet.
    void Place(int i, QWidget* window);
    // Counts the window in NextSlot() as opened.
    void Commit() { ++DocumentCount; }

    int Count() const { return DocumentCount; }
    // The window in slot i; null once it has been destroyed.
    QWidget* Document(int i) const;

private:
    std::array<QPointer<QWidget>, kSlots> Documents;
    int DocumentCount = 0;
};
