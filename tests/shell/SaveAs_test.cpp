#include "ShellFixtures.h"
#include "shell/frmDocument.h"
#include "shell/frmMain.h"
#include "shell/modOvoCreator.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using platform::Answer;
using platform::ScriptedPrompts;

namespace {

// A save that fails under a new name must leave the project's name as it was: the next Save
// then writes the project's own file, or asks for a name when it never had one, and never goes
// back to the file that was not written.
class FailedSave : public ::testing::Test {
protected:
    FailedSave() {
        WizardRunning = false;
        env.context.makeProjectWindow = [this](frmMain& m) -> ProjectWindow* {
            return new frmDocument(m, env.context);
        };
        env.context.makeEcwView = [](QWidget*) { return std::make_unique<FakeView>(); };
        // Whoever runs the test cannot write below a file.
        QFile blocker(env.base.path("blocker"));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        main.show();
    }
    frmDocument& front() {
        return *qobject_cast<frmDocument*>(main.mdiArea().currentSubWindow()->widget());
    }
    // A project saved before, opened from its file.
    frmDocument& savedProject() {
        QDir().mkpath(env.base.path("projects"));
        QFile xml(ownFile);
        EXPECT_TRUE(xml.open(QIODevice::WriteOnly));
        xml.write(R"(<Project UpLoadID="" Title="elm.ovo" ProgrammerURL="http://www.pelorix.com">)"
                  R"(<Location Title="12 Elm St"/></Project>)");
        xml.close();
        modOvoCreator_OpenProject(main, ownFile);
        return front();
    }
    // A new project with its address, never saved.
    frmDocument& newProject() {
        main.ClickToolbar(1);
        env.prompts.reply(QStringLiteral("12 Elm St"));
        main.ClickToolbar(110);
        return front();
    }
    QStringList dialogsShown() const {
        QStringList kinds;
        for (const ScriptedPrompts::Shown& s : env.prompts.shown())
            if (s.kind == ScriptedPrompts::Kind::SaveFile)
                kinds << s.file.title;
        return kinds;
    }

    ShellEnv env;
    frmMain main{env.context};
    const QString ownFile = env.base.path("projects/elm.ovo");
    const QString unwritable = env.base.path("blocker/elm.ovo");
};

TEST_F(FailedSave, TheProjectKeepsItsNameAndTheNextSaveDoesNotGoBackToTheFailedFile) {
    enum class Way { SaveAs, ClosePromptYes };
    const struct {
        const char* what;
        bool saved;
        Way way;
        // The project's name and title after the failed save.
        QString filename;
        QString title;
    } cases[] = {
        {"never saved, Save As", false, Way::SaveAs, "", "Pelorix Roamcraft Project"},
        {"never saved, Yes in the close prompt", false, Way::ClosePromptYes, "",
         "Pelorix Roamcraft Project"},
        {"saved, Save As", true, Way::SaveAs, "elm.ovo", "elm.ovo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frmDocument& doc = c.saved ? savedProject() : newProject();
        QMdiSubWindow* sub = main.mdiArea().currentSubWindow();
        const QByteArray before = c.saved ? testsupport::readFile(ownFile) : QByteArray();
        env.prompts.clear();

        env.prompts.reply(unwritable);
        if (c.way == Way::SaveAs) {
            EXPECT_FALSE(main.SaveAs());
        } else {
            env.prompts.answer(Answer::Yes);
            EXPECT_FALSE(sub->close()) << "a failed save keeps the window open";
        }
        ASSERT_FALSE(env.prompts.messages().isEmpty());
        EXPECT_TRUE(env.prompts.messages().last().startsWith("ERROR: clsWizard.Save"));
        EXPECT_FALSE(QFile::exists(unwritable));
        EXPECT_EQ(doc.Filename(), c.filename);
        EXPECT_EQ(doc.Directory(), c.saved ? env.base.path("projects/") : QString());
        EXPECT_EQ(doc.windowTitle(), c.title);
        if (c.saved) {
            EXPECT_EQ(testsupport::readFile(ownFile), before) << "the old file is intact";
        }

        // The next Save: a never-saved project asks for a name again (and saves under the one
        // given); a saved one writes its own file, without a dialog.
        env.prompts.clear();
        if (c.saved) {
            ASSERT_TRUE(QFile::remove(ownFile));
            EXPECT_TRUE(main.Save());
            EXPECT_TRUE(dialogsShown().isEmpty());
            EXPECT_TRUE(testsupport::readFile(ownFile).contains("<Location Title=\"12 Elm St\""));
        } else {
            const QString chosen = env.base.path("chosen.ovo");
            env.prompts.reply(chosen);
            EXPECT_TRUE(main.Save());
            EXPECT_EQ(dialogsShown(), QStringList({"Save As"}));
            EXPECT_TRUE(testsupport::readFile(chosen).contains("<Location Title=\"12 Elm St\""));
            EXPECT_EQ(doc.Filename(), "chosen.ovo");
            EXPECT_EQ(doc.windowTitle(), "chosen.ovo");
            QFile::remove(chosen);
        }
    }
}

} // namespace
