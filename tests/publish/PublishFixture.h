/*
 * Shared fixtures for the upload tests. PublishTest gives each test a private settings-and-prompts
 * environment whose machine layer holds the tour pass phrase, plus a local HTTP server and helpers
 * that write settings, server rows and output files under the environment's folder. ProtocolTest
 * adds a request object and an UploadConnection built over that request, the prompts, the settings
 * and the server's host; the connection's status callback appends to statuses. Because connection
 * is declared after request, statuses and transferErrors, and the base is built first, every
 * member it takes exists when it is made.
 */
#pragma once

#include "model/modRegistry.h"
#include "platform/HttpRequest.h"
#include "platform/ImgX.h"
#include "publish/UploadConnection.h"
#include "support/LocalHttpServer.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>

namespace publishtest {

using Reply = testsupport::LocalHttpServer::Reply;

// Server paths of the log-in, the gallery transfer and the completion notice. Tests answer
// requests and read them back by these paths.
inline const QString kLogin = QStringLiteral("/OvoUpLoad/Default.asp");
inline const QString kGallery = QStringLiteral("/OvoUpLoad/xferfile.asp");
inline const QString kNotify = QStringLiteral("/OvoUpLoad/notify.asp");
// The machine layer below holds this phrase, and tour() scrambles with the same one.
inline const QString kPassPhrase = QStringLiteral("Test-Tour/Phrase#19");
inline const QString kConnectionBox =
    QStringLiteral("There was an error connecting to the internet.\r\nPleae check you are "
                   "connected to the internet and try again");

// Private settings and prompts, a local upload server and files standing for built outputs.
class PublishTest : public ::testing::Test {
protected:
    // The tour pass phrase is the installation's.
    testsupport::TestEnv env{
        testsupport::pelorixMachineLayer({{QStringLiteral("TourPassPhrase"), kPassPhrase}})};
    testsupport::LocalHttpServer server;

    // Writes a value under the product key. type is passed through to modRegistry_WriteValue; it
    // defaults to 1, and the TimeOut tests pass 4.
    void setting(const QString& name, const QVariant& value, int type = 1) {
        modRegistry_WriteValue(env.settings, modRegistry_PelorixKey, name, value, type);
    }
    // Writes one value per host, named Server0, Server1 and so on in list order, under the servers
    // key.
    void servers(const QStringList& hosts) {
        for (int i = 0; i < hosts.size(); ++i)
            modRegistry_WriteValue(env.settings, modRegistry_ServersKey,
                                   QStringLiteral("Server%1").arg(i), hosts[i], 1);
    }

    // Creates the folders of the path first. A failed open or a short write adds a test failure
    // but still returns the path, so the test goes on.
    QString write(const QString& name, const QByteArray& content) const {
        const QString p = env.path(name);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            ADD_FAILURE() << "cannot write " << p.toStdString();
        return p;
    }
    // A tour's output: `picture` scrambled with the tour pass phrase in the tour format.
    QString tour(const QString& name, const QImage& picture) const {
        platform::ImgX image;
        image.LoadPicture(picture);
        image.Scramble(kPassPhrase);
        const QString p = env.path(name);
        image.SaveFile(p, platform::ImgX::FormatTour);
        return p;
    }

    // Complements every byte, so applying it twice gives the input back. The tests use this to
    // read an inverted upload back as a JPEG.
    static QByteArray inverted(const QByteArray& bytes) {
        QByteArray out = bytes;
        for (char& b : out)
            b = static_cast<char>(~static_cast<unsigned char>(b));
        return out;
    }
};

// The three requests on a request object whose events are recorded, as the window's would be.
class ProtocolTest : public PublishTest, protected platform::HttpTransferEvents {
protected:
    platform::HttpRequest request;
    QStringList statuses;
    QStringList transferErrors;
    // Declared after request, statuses and transferErrors, so all three exist when it is built.
    // Tests may point its host at a server of their own for each case.
    UploadConnection connection{request, env.prompts, env.settings, server.host(),
                                [this](const QString& s) { statuses << s; }};

    // Routes the request's events to this fixture, so each TransferError call lands in
    // transferErrors.
    ProtocolTest() { request.SetEvents(this); }
    void TransferError(const QString& description) override { transferErrors << description; }
};

} // namespace publishtest
