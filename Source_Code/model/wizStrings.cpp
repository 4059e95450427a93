/*
 * Holds the wizard's display texts in namespace-level QStrings, which wizStrings_Initialise fills,
 * and puts the three prompt words into texts that callers pass in. Several texts are built from
 * App_Title and CRLF pairs. GalleryTitle keeps its %LOCNAME%, %GALNUM% and %GALCOUNT% markers,
 * which wizStrings_ReplacePrompts does not replace.
 */
#include "model/wizStrings.h"

namespace wizStrings {
// These are the definitions of the globals declared in the header; they stay empty until
// wizStrings_Initialise assigns them.
QString WelcomeTitle;
QString WelcomeText;
QString ProjectPrompt;
QString LocationTitle;
QString LocationText;
QString LocationPrompt;
QString GalleryTitle;
QString GalleryText;
QString GalleryPrompt;
QString CompleteTitle;
QString CompleteText;
QString CompletePrompt;
} // namespace wizStrings

void wizStrings_Initialise() {
    using namespace wizStrings;
    // Line breaks are CRLF. LocationText and GalleryText both open with two blank lines before
    // their instructions.
    const QString crlf = QStringLiteral("\r\n");
    WelcomeTitle = QStringLiteral("Welcome");
    WelcomeText = QStringLiteral("Welcome to the ") + App_Title +
                  QStringLiteral(" Wizard! This is a step by step process guiding you through "
                                 "the Real Estate Industry's first Image Management System.");
    ProjectPrompt = QStringLiteral("Agent");
    LocationTitle = QStringLiteral("Property Address");
    LocationText =
        crlf + crlf + QStringLiteral("Please enter the Property Address.") + crlf + crlf +
        QStringLiteral("(For example: \"12 Smith Street\" or \"12 Smith Street, Perth\")");
    LocationPrompt = QStringLiteral("Property Address");
    GalleryTitle = QStringLiteral("%LOCNAME%: Gallery %GALNUM% of %GALCOUNT%");
    GalleryText = crlf + crlf + QStringLiteral("Please enter the Name of your Gallery.") + crlf +
                  crlf + QStringLiteral("(For example: \"Outdoors\", \"Bedroom 1\", \"Kitchen\")");
    GalleryPrompt = QStringLiteral("Gallery");
    CompleteTitle = QStringLiteral("Wizard Complete");
    CompleteText = QStringLiteral("Congratulations!") + crlf + crlf +
                   QStringLiteral("You have completed the ") + App_Title +
                   QStringLiteral(" Wizard.") + crlf + crlf +
                   QStringLiteral("Click \"Finish\" to view the Galleries you have created.");
    CompletePrompt = QStringLiteral("Build Tour(s)");
}

// The prompt globals are read at call time. Before wizStrings_Initialise, each marker is replaced
// by empty text; after it, "Enter %GALPROMPT%" gives "Enter Gallery".
QString wizStrings_ReplacePrompts(const QVariant& text) {
    QString s = text.toString();
    s.replace(QStringLiteral("%PROJPROMPT%"), wizStrings::ProjectPrompt, Qt::CaseSensitive);
    s.replace(QStringLiteral("%LOCPROMPT%"), wizStrings::LocationPrompt, Qt::CaseSensitive);
    s.replace(QStringLiteral("%GALPROMPT%"), wizStrings::GalleryPrompt, Qt::CaseSensitive);
    return s;
}
