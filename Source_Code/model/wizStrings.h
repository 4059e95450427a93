#pragma once

#include <QString>
#include <QVariant>

// The words with which the wizard and the project windows speak of a project's parts.
// wizStrings_Initialise() fills them; until then they are empty.
namespace wizStrings {
extern QString WelcomeTitle;
extern QString WelcomeText;
extern QString ProjectPrompt;
extern QString LocationTitle;
extern QString LocationText;
extern QString LocationPrompt;
extern QString GalleryTitle;
extern QString GalleryText;
extern QString GalleryPrompt;
extern QString CompleteTitle;
extern QString CompleteText;
extern QString CompletePrompt;
} // namespace wizStrings

// The program's title, used in captions and message boxes.
inline const QString App_Title = QStringLiteral("Pelorix Roamcraft");

void wizStrings_Initialise();

// Puts the prompts in place of "%PROJPROMPT%", "%LOCPROMPT%" and "%GALPROMPT%" (case-sensitive,
// every occurrence, in that order). An empty value gives the empty text.
QString wizStrings_ReplacePrompts(const QVariant& text);
