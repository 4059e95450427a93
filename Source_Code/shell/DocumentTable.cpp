/*
 * Hands out the 100 project-window slots in order and reads them back; a read outside 0 to 99
 * gives null instead of throwing.
 */
#include "shell/DocumentTable.h"

#include "platform/Error.h"

int DocumentTable::NextSlot() const {
    if (DocumentCount >= kSlots)
        throw platform::Error(QStringLiteral("modOvoCreator"),
                              QStringLiteral("Subscript out of range"));
    return DocumentCount;
}

void DocumentTable::Place(int i, QWidget* window) {
    // std::array::at throws std::out_of_range for an index outside 0 to 99.
    Documents.at(static_cast<std::size_t>(i)) = window;
}

QWidget* DocumentTable::Document(int i) const {
    if (i < 0 || i >= kSlots)
        return nullptr;
    return Documents[static_cast<std::size_t>(i)];
}
