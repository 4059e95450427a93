#pragma once

#include "model/clsWizard.h"
#include "support/Files.h"
#include "support/TestEnv.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace modeltest {

// Scripted prompts, private settings and a private folder for each test.
class ModelTest : public ::testing::Test {
protected:
    testsupport::TestEnv env;
    platform::ScriptedPrompts& prompts = env.prompts;
    platform::Services& services = env.services;

    QString path(const QString& name) const { return env.path(name); }

    // A file of `bytes` bytes standing for a built output.
    QString output(const QString& name, int bytes = 100, char fill = 'x') const {
        const QString p = path(name);
        write(p, QByteArray(bytes, fill));
        return p;
    }

    static QByteArray read(const QString& p) { return testsupport::readFile(p); }

    static void write(const QString& p, const QByteArray& content) {
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            ADD_FAILURE() << "cannot write " << p.toStdString();
    }
};

} // namespace modeltest
