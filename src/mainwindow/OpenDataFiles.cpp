#include "mainwindow/OpenDataFiles.h"

#include "appstate/App.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/SafeWrite.h"
#include "platform/Title.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <optional>
#include <sys/stat.h>

namespace {

const CoinhrbrData *g_ownWriter = nullptr;

struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity &) const = default;
};

// The file a path names, a link followed: two names of one file agree.
std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity {st.st_dev, st.st_ino};
}

}   // namespace

QString OpenDataFileRefusal(const QString &target)
{
    const std::optional<FileIdentity> written = identityOf(target);
    if (!written)
        return QString();   // a new file is nobody's data file
    for (QWidget *window : TheApp().Windows()) {
        const auto *w = qobject_cast<const Coinhrbr *>(window);
        if (!w || !w->HasDataFile() || w == g_ownWriter)
            continue;
        // The document's own title: a window shows another one while a
        // command runs ("Coinharbor - Printing").
        if (identityOf(w->DataFileInfo.absoluteFilePath()) == written)
            return QStringLiteral("\"%1\" is the data file open in the window titled \"%2\"")
                .arg(QFileInfo(target).fileName(), w->MyTitle.isEmpty() ? TitleText(w) : w->MyTitle);
    }
    return QString();
}

void InstallOpenDataFileCheck()
{
    SetWriteRefusal(OpenDataFileRefusal);
}

OwnDataFileWrite::OwnDataFileWrite(const CoinhrbrData &owner) : m_previous(g_ownWriter)
{
    g_ownWriter = &owner;
}

OwnDataFileWrite::~OwnDataFileWrite()
{
    g_ownWriter = m_previous;
}
