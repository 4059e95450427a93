/*
 * Builds a critical, OK-only message from the member name and the description, and hands it to the
 * Prompts service to show.
 */
#include "model/modelErrorBox.h"

#include "platform/Prompts.h"

void modelErrorBox(platform::Prompts& prompts, const QString& member, const QString& description) {
    platform::Message m;
    m.text = QStringLiteral("ERROR: ") + member + QStringLiteral("\r\nDetails: ") + description;
    m.title = QStringLiteral("Pelorix");
    m.icon = platform::Icon::Critical;
    m.buttons = platform::Buttons::Ok;
    m.defaultButton = platform::Answer::Ok;
    prompts.message(m);
}
