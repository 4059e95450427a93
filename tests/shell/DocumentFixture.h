#pragma once

#include "ShellFixtures.h"
#include "shell/frmMain.h"

#include <QList>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>

class frmDocument;
class QTreeWidgetItem;

// A shown main window of `mainSize` whose project windows are real ones (frmDocument), each
// over a FakeView that `views` lists as it is made; the installation's settings give
// `tourPhrase` as the tour pass phrase.
class DocumentWindowTest : public ::testing::Test {
protected:
    DocumentWindowTest(const QString& tourPhrase, QSize mainSize);

    // Opens the project `file` and gives its window, the one in front.
    frmDocument& open(const QString& file);
    // The node of the window's tree with `key`; null for none.
    static QTreeWidgetItem* node(frmDocument& doc, const QString& key);
    // Clicks the node with `key`, scrolled into view first.
    static void click(frmDocument& doc, const QString& key,
                      Qt::MouseButton button = Qt::LeftButton);

    ShellEnv env;
    frmMain main{env.context};
    QList<FakeView*> views;
};
