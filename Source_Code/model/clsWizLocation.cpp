#include "model/clsWizLocation.h"

#include "model/FileMoves.h"
#include "model/modOvoCreator_CleanName.h"
#include "model/modelErrorBox.h"
#include "platform/Error.h"
#include "platform/SafeFile.h"
#include "platform/Services.h"

#include <QDomElement>
#include <QDomNode>
#include <QDomNodeList>
#include <QFile>
#include <QXmlStreamWriter>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <set>
#include <vector>

namespace {

using FileMoves::fsPath;

// Makes `folder` unless a folder of that name exists; the error's text, or "" on success.
QString makeFolder(const QString& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(fsPath(folder), ec))
        return {};
    std::filesystem::create_directory(fsPath(folder), ec);
    if (ec)
        return folder + QStringLiteral(": ") + QString::fromLocal8Bit(ec.message().c_str());
    return {};
}

// Tour outputs are sent re-encoded; this is the size the upload counts for each.
constexpr qint64 TourFootprint = 204902;

} // namespace

clsWizLocation::clsWizLocation(platform::Services& services)
    : services_(services)
    , Galleries_([&services] { return std::make_shared<clsWizGallery>(services); }) {}

void clsWizLocation::showError(const QString& member, const QString& description) const {
    modelErrorBox(services_.prompts, QStringLiteral("clsLocation.") + member, description);
}

int clsWizLocation::NewGallery() {
    return Galleries_.append();
}

Indexed<clsWizGallery> clsWizLocation::gallery(int lIndex) {
    return Galleries_.at(lIndex);
}

void clsWizLocation::Save(QXmlStreamWriter& objParentNode, bool bShort) {
    if (Deleted_)
        return;
    objParentNode.writeStartElement(QStringLiteral("Location"));
    objParentNode.writeAttribute(QStringLiteral("Title"), Name_);
    for (int i = 1; i <= Galleries_.Count(); ++i)
        Galleries_.element(i)->Save(objParentNode, bShort);
    objParentNode.writeEndElement();
}

bool clsWizLocation::Load(const QDomNode& objNode) {
    // A node that is no element (a comment) has no Title either.
    const QDomElement e = objNode.toElement();
    if (!e.hasAttribute(QStringLiteral("Title"))) {
        showError(QStringLiteral("Load"), QStringLiteral("The location has no Title."));
        return false;
    }
    Name_ = e.attribute(QStringLiteral("Title"));
    const QDomNodeList children = objNode.childNodes();
    const int n = static_cast<int>(children.size());
    Galleries_.reset(n);
    for (int k = 0; k < n; ++k)
        Galleries_.element(k + 1)->Load(children.at(k));
    return true;
}

QString clsWizLocation::Folder(const QString& workingDirectory) const {
    return workingDirectory + QStringLiteral("OvoUpload/") + modOvoCreator_CleanName(Name_) +
           QLatin1Char('/');
}

bool clsWizLocation::SaveFiles(const QString& workingDirectory) {
    const QString folder = Folder(workingDirectory);
    for (const QString& f : {workingDirectory + QStringLiteral("OvoUpload/"), folder}) {
        const QString error = makeFolder(f);
        if (!error.isEmpty()) {
            showError(QStringLiteral("SaveFiles"), error);
            return false;
        }
    }

    const auto holds = [](const std::shared_ptr<clsWizGallery>& g, const QString& file) {
        return !g->Source().isEmpty() &&
               (g->Source() == file || FileMoves::sameFile(g->Source(), file));
    };
    // Moves a gallery's output to a new name in the folder; the move keeps its upload mark.
    const auto putAside = [&folder](const std::shared_ptr<clsWizGallery>& g) {
        const QString aside = FileMoves::moveAside(g->Source(), folder);
        if (aside.isEmpty())
            return false;
        const bool uploaded = g->Uploaded();
        g->Source(aside);
        g->Uploaded(uploaded);
        return true;
    };

    // Each target file is given to one gallery only: the first live gallery of that name (the
    // one that LoadFiles gives the file to), or a deleted one with an output when no live
    // gallery has the name. The others keep their output where it is.
    std::set<QString> liveTargets;
    for (int i = 1; i <= Galleries_.Count(); ++i)
        if (!Galleries_.element(i)->Deleted())
            liveTargets.insert(Galleries_.element(i)->TargetFile(folder));
    std::set<QString> claimed;
    std::vector<std::shared_ptr<clsWizGallery>> movers;
    std::vector<std::shared_ptr<clsWizGallery>> stayers;
    QStringList refused;
    for (int i = 1; i <= Galleries_.Count(); ++i) {
        const std::shared_ptr<clsWizGallery>& g = Galleries_.element(i);
        const QString target = g->TargetFile(folder);
        if (g->Deleted() && (g->Source().isEmpty() || liveTargets.count(target)))
            continue;
        if (!claimed.insert(target).second) {
            if (!g->Source().isEmpty()) {
                stayers.push_back(g);
                // A deleted gallery is gone for the user: nothing to rename.
                if (!g->Deleted() && !refused.contains(g->Name()))
                    refused << g->Name();
            }
            continue;
        }
        movers.push_back(g);
    }

    // A gallery that stays may hold the file that another one moves to (it was saved under the
    // name that the other has now): its output goes aside first. When it cannot, the other
    // stays too.
    for (const std::shared_ptr<clsWizGallery>& g : stayers) {
        const auto taker = std::find_if(movers.begin(), movers.end(), [&](const auto& m) {
            return holds(g, m->TargetFile(folder));
        });
        if (taker == movers.end() || putAside(g))
            continue;
        if (!refused.contains((*taker)->Name()))
            refused << (*taker)->Name();
        movers.erase(taker);
    }

    // A target may still hold another gallery's output (a gallery renamed since the last save):
    // that one moves out first. Outputs whose names were swapped in a ring are broken up by
    // moving one aside under a temporary name.
    bool failed = false;
    while (!movers.empty()) {
        bool moved = false;
        for (auto it = movers.begin(); it != movers.end();) {
            const QString target = (*it)->TargetFile(folder);
            const bool blocked = std::any_of(movers.begin(), movers.end(), [&](const auto& g) {
                return g != *it && holds(g, target);
            });
            if (blocked) {
                ++it;
                continue;
            }
            try {
                (*it)->moveSource(folder);
            } catch (const platform::Error& e) {
                // This gallery keeps its output where it was; the others are still moved.
                showError(QStringLiteral("SaveFiles"), e.description());
                failed = true;
            }
            it = movers.erase(it);
            moved = true;
        }
        if (!moved && !putAside(movers.front()))
            break;
    }

    for (const QString& name : refused)
        showError(QStringLiteral("SaveFiles"),
                  QStringLiteral("Another gallery of \"%1\" is named \"%2\": this gallery's file "
                                 "stays where it is. Give it a name of its own and save again.")
                      .arg(Name_, name));
    return refused.isEmpty() && !failed;
}

bool clsWizLocation::LoadFiles(const QString& workingDirectory) {
    const QString folder = Folder(workingDirectory);
    // Galleries of one name share a file name; only the first is given the file.
    std::set<QString> claimed;
    for (int i = 1; i <= Galleries_.Count(); ++i) {
        const std::shared_ptr<clsWizGallery>& g = Galleries_.element(i);
        const QString path = g->TargetFile(folder);
        std::error_code ec;
        if (std::filesystem::is_regular_file(fsPath(path), ec) && claimed.insert(path).second)
            g->Source(path);
    }
    return true;
}

void clsWizLocation::RemoveSaveLeftovers(const QString& workingDirectory) {
    platform::SafeFile::removeLeftovers(Folder(workingDirectory), [](const QString& target) {
        return target.endsWith(QLatin1String(".ecw"));
    });
}

int clsWizLocation::Footprint() {
    if (Deleted_)
        return 0;
    qint64 total = 0;
    for (int i = 1; i <= Galleries_.Count(); ++i) {
        const std::shared_ptr<clsWizGallery>& g = Galleries_.element(i);
        if (g->Deleted() || g->Source().isEmpty())
            continue;
        const std::filesystem::path p = fsPath(g->Source());
        std::error_code ec;
        if (!std::filesystem::exists(p, ec))
            continue;
        if (g->GalType() == 1) {
            total += TourFootprint;
        } else {
            const std::uintmax_t size = std::filesystem::file_size(p, ec);
            if (ec) {
                showError(QStringLiteral("Footprint"),
                          g->Source() + QStringLiteral(": ") +
                              QString::fromLocal8Bit(ec.message().c_str()));
                return 0;
            }
            total += static_cast<qint64>(std::min<std::uintmax_t>(size, INT_MAX + 1ULL));
        }
        if (total > INT_MAX) {
            showError(QStringLiteral("Footprint"), QStringLiteral("Overflow"));
            return 0;
        }
    }
    return static_cast<int>(total);
}

void clsWizLocation::Compress() {
    for (int i = 1; i <= Galleries_.Count(); ++i)
        Galleries_.element(i)->Compress();
}
